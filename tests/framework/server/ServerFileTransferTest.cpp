// Server file transfer: sending in chunks each after a request, receiving into the download folder under
// name + k + ".temp", names reduced to their last component and hostile ones refused, the caps on size
// and open transfers, data past the announced size, idle transfers, and a client removed mid-transfer.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "framework/client/channels/ChannelRecords.h"
#include "framework/serialization/share/NetCmd.h"
#include "platform/runtime/Clock.h"
#include "tests/framework/server/FileServerTestSupport.h"
#include "tests/framework/server/ServerTestSupport.h"

namespace Net::Server::Testing {
namespace {

namespace channels = Client::Channels;
using Share::NetCmd;
using Share::RTState;

// Plays the remote end of file transfers in both directions, feeding SendFile chunks and Download
// requests with FeedRecords and reading the server's answers with Replies. The receiving side sets
// the pace: a Download request carries the transfer's key and asks for the next chunk, so a chunk
// that gets no request back was either the last one or refused. Progress reports gather in
// received and sent, and incoming files land in the folder "in" below a temporary one. Time moves
// only through Advance, which makes idle times exact.
class ServerFileTransferTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.AddDefaultScene();
        // The current settings are read, changed and set again as a whole, so the fields a test
        // does not name keep their values.
        auto settings = server.FileTransfer().Settings();
        settings.downloadFolder = temp.path() / "in";
        server.FileTransfer().SetSettings(settings);
        server.OnRevdFileProgress.Add(
            [this](const ServerCore::PlayerPtr&, const Share::RTProgress& p) { received.push_back(p); });
        server.OnSendFileProgress.Add(
            [this](const ServerCore::PlayerPtr&, const Share::RTProgress& p) { sent.push_back(p); });
    }

    // The records the client got since the last look.
    std::vector<WireRecord> Replies(const ServerCore::PlayerPtr& client) {
        return server.SendAndTake(client);
    }
    // total is the announced size of the whole file, not of this piece, and is repeated in every
    // chunk. Chunks with the same key from one client belong to one transfer.
    static Bytes Chunk(uint32_t key, uint64_t total, const std::string& name, const Bytes& bytes) {
        return Raw(NetCmd::SendFile, channels::WriteFileChunk(key, total, name, bytes));
    }
    // The server's answer to a chunk when it wants more of that transfer.
    static WireRecord Request(uint32_t key) { return {'J', NetCmd::Download, channels::WriteDownload(key)}; }

    // Declared before the server, and so constructed before it: the server sees manual time from
    // its start.
    platform::ScopedManualClock clock{10000};
    FileRoutingServer<> server;
    TempFolder temp;
    LogCapture log;
    std::vector<Share::RTProgress> received;
    std::vector<Share::RTProgress> sent;
};

TEST_F(ServerFileTransferTest, AFileGoesOutInChunksEachAfterARequestForThePreviousOne) {
    // 2500 bytes in pieces of 1000 leave a last one of 500. 2000 divides evenly and must not be
    // followed by an empty chunk, while an empty file still needs one chunk so that the receiver
    // learns of it.
    const struct {
        size_t size;
        std::vector<size_t> chunks;
    } cases[] = {{2500, {1000, 1000, 500}}, {2000, {1000, 1000}}, {0, {0}}};
    uint16_t port = 8000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        sent.clear();
        // Chunk requests are answered before login too.
        const auto client = server.Arrive(++port);
        Replies(client);
        const Bytes content = Pattern(c.size);
        // The first chunk is queued by SendFile itself, without a request. 1000 is the chunk size.
        ASSERT_TRUE(server.SendFile(client, temp.Write("out.bin", content).string(), 1000));
        Bytes got;
        std::vector<size_t> sizes;
        for (size_t i = 0; i < c.chunks.size(); ++i) {
            const auto records = Replies(client);
            // Exactly one record per turn: no chunk goes out ahead of the request for it.
            ASSERT_EQ(records.size(), 1u);
            ASSERT_EQ(records[0].cmd, NetCmd::SendFile);
            std::string error;
            const auto chunk = channels::ReadFileChunk(records[0].body, error);
            ASSERT_TRUE(chunk) << error;
            EXPECT_EQ(chunk->total, c.size);
            EXPECT_EQ(chunk->fileName, "out.bin");
            sizes.push_back(chunk->chunk.size());
            got.insert(got.end(), chunk->chunk.begin(), chunk->chunk.end());
            // The key is the server's choice, so it is taken from the chunk just received.
            FeedRecords(server, client, Raw(NetCmd::Download, channels::WriteDownload(chunk->key)));
        }
        EXPECT_EQ(sizes, c.chunks);
        EXPECT_EQ(got, content);
        EXPECT_TRUE(Replies(client).empty());  // a request after the last chunk finds no transfer
        EXPECT_EQ(server.FileTransfer().OpenOutgoing(), 0);
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.back().state, RTState::Complete);
        EXPECT_EQ(sent.back().progress, 100.0f);  // an empty file too
    }
    // A missing file is refused at the call, with a false result and one log line, before any
    // chunk is sent.
    EXPECT_FALSE(server.SendFile(server.Arrive(8100), (temp.path() / "missing.bin").string(), 1000));
    EXPECT_EQ(log.Count("文件不存在! 或者文件路径字符串编码错误!"), 1);
}

TEST_F(ServerFileTransferTest, AnIncomingFileLandsInTheDownloadFolderAsNameKTempAndGoesAfterItsHandler) {
    const auto client = LoggedIn(server, 8200);
    std::vector<Bytes> handed;
    std::vector<std::string> paths;
    // Captured by reference, so the test can change the handler's answer later without adding a
    // second handler.
    bool remove = true;
    server.OnReceiveFileHandle.Add([&](const ServerCore::PlayerPtr&, const Share::FileData& file) {
        paths.push_back(file.fileName + " " + std::filesystem::path(file.filePath).filename().string());
        // The content is read inside the handler, because the file is deleted once the handler has
        // returned true.
        handed.push_back(ReadAll(*file.fileStream));
        return remove;
    });
    const Bytes content = Pattern(2500);
    const Bytes parts[] = {Bytes(content.begin(), content.begin() + 1000),
                           Bytes(content.begin() + 1000, content.begin() + 2000),
                           Bytes(content.begin() + 2000, content.end())};
    for (int i = 0; i < 3; ++i) {
        FeedRecords(server, client, Chunk(41, 2500, "a.txt", parts[i]));
        // Only the first two chunks bring a request. The third makes up the 2500 bytes and ends
        // the transfer.
        if (i < 2) {
            EXPECT_EQ(Replies(client), std::vector<WireRecord>{Request(41)});
            EXPECT_EQ(temp.Files("in"), std::vector<std::string>{"a.txt1.temp"});
        }
    }
    EXPECT_TRUE(Replies(client).empty());
    EXPECT_EQ(handed, std::vector<Bytes>{content});
    // The handler is given the announced name unchanged; the number and ".temp" appear only in the
    // path on disk.
    EXPECT_EQ(paths, std::vector<std::string>{"a.txt a.txt1.temp"});
    EXPECT_TRUE(temp.Files("in").empty());  // the handler said true: deleted
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received.front().state, RTState::Download);
    // 1000 of 2500 bytes is 40 percent.
    EXPECT_EQ(received.front().progress, 40.0f);
    EXPECT_EQ(received.back().state, RTState::Complete);

    // A taken k moves to the next one; an empty file is complete at once (progress 100); a handler that
    // says false keeps the file.
    received.clear();
    // Occupies k = 1, so the incoming file has to become e.txt2.temp and this one is left alone.
    temp.Write("in/e.txt1.temp", {9});
    remove = false;
    FeedRecords(server, client, Chunk(42, 0, "e.txt", {}));
    EXPECT_TRUE(Replies(client).empty());
    EXPECT_EQ(temp.Files("in"), (std::vector<std::string>{"e.txt1.temp", "e.txt2.temp"}));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].state, RTState::Complete);
    EXPECT_EQ(received[0].progress, 100.0f);
}

TEST_F(ServerFileTransferTest, WithoutAFolderSetFilesGoToDownloadUnderTheCurrentDirectory) {
    auto settings = server.FileTransfer().Settings();
    settings.downloadFolder.clear();
    server.FileTransfer().SetSettings(settings);
    // The fallback is relative to the current directory, so that is moved into the temporary
    // folder for this test.
    CurrentFolder here(temp.path());
    const auto client = LoggedIn(server, 8250);
    // 2 of 4 announced bytes, so the file is still open and can be seen on disk. The next chunk,
    // under the same key, completes it.
    FeedRecords(server, client, Chunk(1, 4, "b.txt", {1, 2}));
    EXPECT_EQ(temp.Files("download"), std::vector<std::string>{"b.txt1.temp"});
    // Unset, the receive handler deletes the complete file as the default hook does.
    FeedRecords(server, client, Chunk(1, 4, "b.txt", {3, 4}));
    EXPECT_TRUE(temp.Files("download").empty());
}

TEST_F(ServerFileTransferTest, HostileNamesStayInsideTheFolderOrAreRefused) {
    std::vector<std::string> asked;
    const auto client = LoggedIn(server, 8300);
    // Both slash and backslash separate components. The refused rows are names whose last
    // component is empty or consists of dots, names with control characters, and one of 201
    // characters.
    const struct {
        std::string announced;
        std::string stored;  // empty: refused
    } cases[] = {
        {"../../etc/passwd", "passwd1.temp"},
        {"..\\..\\boot.ini", "boot.ini1.temp"},
        {"/abs/path/c.txt", "c.txt1.temp"},
        {"", ""},
        {"dir/", ""},
        {".", ""},
        {"a/..", ""},
        {"bad\x01name", ""},
        {"tab\tname", ""},
        {std::string(201, 'x'), ""},
    };
    uint32_t key = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.announced);
        // One byte of two announced keeps an accepted transfer unfinished, so its file is there to
        // be listed.
        FeedRecords(server, client, Chunk(++key, 2, c.announced, {1}));
        const auto files = temp.Files("in");
        if (c.stored.empty()) {
            EXPECT_TRUE(files.empty());
            EXPECT_TRUE(Replies(client).empty());
        } else {
            EXPECT_EQ(files, std::vector<std::string>{c.stored});
            EXPECT_EQ(Replies(client), std::vector<WireRecord>{Request(key)});
            // Empties the folder again, so that the next row sees only its own file.
            server.FileTransfer().CloseClient(*client);  // unfinished: deleted
        }
    }
    // 7 of the 10 rows are refused, with one line each.
    EXPECT_EQ(log.Count("拒绝接收文件"), 7);
    EXPECT_TRUE(std::filesystem::is_empty(temp.path() / "in"));
    // Nothing was created next to the download folder either, which a name with ".." followed
    // literally could have done.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.path()), {}), 1);  // only "in"

    // The path handler is given the reduced name (untrusted text) and chooses the path itself.
    server.OnDownloadFileHandle = [&](const ServerCore::PlayerPtr&, const std::string& name) {
        asked.push_back(name);
        return (temp.path() / "chosen.bin").string();
    };
    // Mixes both separators: the last component is y.txt, and that is all the handler gets to see.
    FeedRecords(server, client, Chunk(200, 2, "..\\x/../y.txt", {1}));
    EXPECT_EQ(asked, std::vector<std::string>{"y.txt"});
    EXPECT_TRUE(std::filesystem::exists(temp.path() / "chosen.bin"));
    // A chosen path whose folder is missing drops the chunk with the missing-file error.
    server.OnDownloadFileHandle = [&](const ServerCore::PlayerPtr&, const std::string&) {
        return (temp.path() / "nowhere" / "z.bin").string();
    };
    // Clears the request sent for key 200, so that the empty result below speaks for key 201
    // alone.
    Replies(client);
    FeedRecords(server, client, Chunk(201, 2, "z.bin", {1}));
    EXPECT_TRUE(Replies(client).empty());
    EXPECT_EQ(log.Count("文件不存在! 或者文件路径字符串编码错误!"), 1);
}

TEST_F(ServerFileTransferTest, TheCapsRefuseBeforeAnythingIsWritten) {
    auto settings = server.FileTransfer().Settings();
    settings.maxTotalSize = 1000;
    settings.maxOpenIncoming = 2;
    settings.maxOpenIncomingInAll = 3;
    server.FileTransfer().SetSettings(settings);
    const auto a = LoggedIn(server, 8400);
    const auto b = LoggedIn(server, 8401);

    // One byte over the cap. The announced size decides, although only a single byte has arrived.
    FeedRecords(server, a, Chunk(1, 1001, "big.bin", {1}));
    EXPECT_TRUE(temp.Files("in").empty());
    EXPECT_TRUE(Replies(a).empty());
    EXPECT_EQ(log.Count("超过上限1000字节"), 1);

    // A size of exactly 1000 is still accepted. The third file is refused for the count of 2 per
    // client, not for its size.
    FeedRecords(server, a,
                Concat({Chunk(2, 1000, "a1", {1}), Chunk(3, 1000, "a2", {1}), Chunk(4, 10, "a3", {1})}));
    EXPECT_EQ(server.FileTransfer().OpenIncoming(*a), 2);
    EXPECT_EQ(log.Count("同时接收的文件已达上限2"), 1);
    // This client has room for two of its own, but two from a and one from b reach the server's
    // cap of 3, so b2 is refused.
    FeedRecords(server, b, Concat({Chunk(2, 10, "b1", {1}), Chunk(3, 10, "b2", {1})}));
    EXPECT_EQ(server.FileTransfer().OpenIncoming(), 3);
    EXPECT_EQ(log.Count("服务器同时接收的文件已达上限3"), 1);
    // k follows the name directly, so a1 with k = 1 becomes a11.temp.
    EXPECT_EQ(temp.Files("in"), (std::vector<std::string>{"a11.temp", "a21.temp", "b11.temp"}));

    // Data past the announced size ends the transfer and deletes its file.
    FeedRecords(server, b, Chunk(2, 10, "b1", Bytes(10, 0)));
    EXPECT_EQ(log.Count("的数据超过声明的大小10字节"), 1);
    EXPECT_EQ(temp.Files("in"), (std::vector<std::string>{"a11.temp", "a21.temp"}));

    // A malformed chunk is logged and dropped.
    FeedRecords(server, b, Raw(NetCmd::SendFile, {1, 5, 1}));
    // Requests are parsed apart from chunks and have their own error line.
    FeedRecords(server, b, Raw(NetCmd::Download, {3, 1}));
    EXPECT_EQ(log.Count("文件传输数据错误"), 1);
    EXPECT_EQ(log.Count("文件下载请求数据错误"), 1);
}

TEST_F(ServerFileTransferTest, IdleTransfersAndThoseOfRemovedClientsLeaveNoOpenFile) {
    auto settings = server.FileTransfer().Settings();
    settings.idleTimeoutMs = 5000;
    server.FileTransfer().SetSettings(settings);
    const auto idle = LoggedIn(server, 8500);
    const auto removed = LoggedIn(server, 8501);
    const auto disposed = LoggedIn(server, 8502);
    // Last active at 10000. The other two chunks arrive at 14000, after the clock has moved.
    FeedRecords(server, idle, Chunk(1, 10, "idle.bin", {1}));
    clock->Advance(4000);
    FeedRecords(server, removed, Chunk(1, 10, "removed.bin", {1}));
    FeedRecords(server, disposed, Chunk(1, 10, "disposed.bin", {1}));
    // Gives this client an open transfer in each direction, so that its removal has both to close.
    server.SendFile(removed, temp.Write("out.bin", Pattern(3000)).string(), 1000);
    EXPECT_EQ(server.FileTransfer().OpenIncoming(), 3);
    EXPECT_EQ(server.FileTransfer().OpenOutgoing(), 1);

    // Removal closes the client's transfers at once, with no sweep needed, and deletes its
    // unfinished file.
    server.RemoveClient(removed);
    EXPECT_EQ(server.FileTransfer().OpenIncoming(*removed), 0);
    EXPECT_EQ(server.FileTransfer().OpenOutgoing(), 0);
    EXPECT_EQ(temp.Files("in"), (std::vector<std::string>{"disposed.bin1.temp", "idle.bin1.temp"}));

    // A record disposed without removal, and a transfer idle for the setting, go at the next sweep.
    disposed->Dispose();
    // Now 15000: idle.bin has waited 5000, exactly the setting, and that is enough. disposed.bin
    // has waited only 1000.
    clock->Advance(1000);
    // The sweep runs as part of this call.
    server.SyncVarHandler();
    EXPECT_EQ(server.FileTransfer().OpenIncoming(), 0);
    EXPECT_TRUE(temp.Files("in").empty());
    // One line only: disposed.bin went because its client was disposed, not because of a timeout.
    EXPECT_EQ(log.Count("接收超时, 已删除"), 1);
}

}  // namespace
}  // namespace Net::Server::Testing
