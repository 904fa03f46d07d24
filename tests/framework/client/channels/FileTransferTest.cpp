/*
 * Runs file transfers on a client attached without threads, so each test decides when records are
 * written, parsed and handled and when the clock moves. Chunks reach the client either from the
 * peer, under a key the test picks, or as the client's own records sent back to it. An accepted
 * chunk is written to disk while it is received, but the receive handler runs at a later
 * NetworkTick, and its result decides whether the finished file stays. The tests therefore look at
 * the folder, the logged errors and the open-transfer counts in a fixed order: receive, look,
 * tick, look again.
 */
#include "framework/client/channels/FileTransfer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "framework/base/logging/NDebug.h"
#include "framework/client/channels/ChannelRecords.h"
#include "framework/client/channels/ClientChannels.h"
#include "platform/engine/TemporaryFolder.h"
#include "tests/framework/client/ClientTestSupport.h"

namespace Net::Client::Testing {
namespace {

namespace fs = std::filesystem;
using Channels::FileTransfer;
using Share::NetCmd;
using Share::RTProgress;
using Share::RTState;
using Bytes = std::vector<uint8_t>;

constexpr int32_t kChunk = 64;

// Byte i is (i * 7 + 3) mod 256, so the values run 3, 10, 17 and repeat only after 256 bytes.
// Chunks of 64 bytes then start with 3, 195, 131 and 67, and a chunk lost, doubled or swapped
// changes the content.
Bytes Pattern(size_t size) {
    Bytes out(size);
    for (size_t i = 0; i < size; ++i) out[i] = static_cast<uint8_t>(i * 7 + 3);
    return out;
}

// Reads from the current position, so a match with the whole content also shows that the handler
// gets the stream standing at its start.
Bytes ReadAll(std::fstream& stream) {
    return Bytes(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

std::vector<std::string> FilesIn(const fs::path& folder) {
    std::vector<std::string> out;
    // Iterating a missing folder would throw; here it counts as a folder without files, since some
    // tests expect that it was never created.
    if (!fs::exists(folder)) return out;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        out.push_back(fs::relative(entry.path(), folder).generic_string());
    // Directory iteration has no fixed order, and the tests compare whole lists.
    std::sort(out.begin(), out.end());
    return out;
}

class FileTransferTest : public ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        AttachWithoutThreads();
        // Changes a copy and sets it back whole, so the settings not named here keep their values.
        auto settings = files().Settings();
        settings.downloadFolder = download;
        files().SetSettings(settings);
        files().OnSendFileProgress.Add([this](const RTProgress& p) { sent.push_back(p); });
        files().OnRevdFileProgress.Add([this](const RTProgress& p) { received.push_back(p); });
    }

    FileTransfer& files() { return client->Channels().Files(); }

    fs::path WriteSource(const std::string& name, const Bytes& bytes) {
        // Sources lie in "out", beside the download folder, so FilesIn(download) lists received
        // files only.
        const fs::path path = temp.Path() / "out" / name;
        fs::create_directories(path.parent_path());
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before SendFile opens it.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    // The peer hands every file record the client writes straight back to it, so the client receives
    // its own file (its outgoing key arriving as an incoming one) and asks itself for the next chunk.
    // Runs until nothing is left in flight; returns the SendFile records seen. `stepMs` moves the
    // clock before each round.
    int Reflect(uint64_t stepMs = 0) {
        int chunks = 0;
        // The bound turns a transfer that keeps asking for chunks into a failed check instead of a
        // hang.
        for (int round = 0; round < 1000; ++round) {
            client->SendDirect();
            if (peer.PendingFromClient() == 0) break;
            for (const auto& record : peer.NextRecords()) {
                chunks += record.cmd == NetCmd::SendFile;
                peer.SendRecord(record.marker, record.cmd, record.payload);
            }
            // The clock moves between writing and receiving, so a chunk arrives one step after it
            // was sent, and so does the request for the next one.
            if (stepMs > 0) clock->Advance(stepMs);
            ReceiveAll();
        }
        // The loop ends with the last chunk parsed; this tick runs the receive handler that waits
        // for the main thread.
        client->NetworkTick();
        return chunks;
    }

    // A SendFile record from the peer.
    void PeerSends(uint32_t key, uint64_t total, const std::string& name, const Bytes& chunk) {
        peer.SendRecord('J', NetCmd::SendFile, Channels::WriteFileChunk(key, total, name, chunk));
        ReceiveAll();
    }
    // The records the client has queued, written and read back at the peer.
    std::vector<Record> ClientRecords() {
        client->SendDirect();
        std::vector<Record> out;
        // The queued records may fill more than one packet, so packets are read until none is
        // pending.
        while (peer.PendingFromClient() > 0) {
            auto records = peer.NextRecords();
            out.insert(out.end(), records.begin(), records.end());
        }
        return out;
    }

    platform::TemporaryFolder temp{"tessera-files"};
    // Initialised from temp, so it has to stay declared after it.
    fs::path download = temp.Path() / "download";
    std::vector<RTProgress> sent, received;
};

TEST_F(FileTransferTest, FilesOfEverySizeArriveWholeInAsManyChunksAsTheirSizeNeeds) {
    struct Case {
        size_t size;
        int chunks;
    };
    // An empty file still takes one chunk, which carries its name. 64 bytes fill one chunk with no
    // empty one after it, and 3 * 64 + 5 = 197 bytes need three full chunks and one of 5 bytes.
    for (const Case c : {Case{0, 1}, Case{kChunk - 1, 1}, Case{kChunk, 1}, Case{3 * kChunk + 5, 4}}) {
        SCOPED_TRACE(c.size);
        const Bytes content = Pattern(c.size);
        Bytes arrived;
        std::string arrivedPath;
        files().SetOnReceiveFileHandle([&](const Share::FileData& file) {
            // The content has to be read inside the handler, because returning true has the file
            // deleted afterwards.
            arrived = ReadAll(*file.fileStream);
            arrivedPath = file.filePath;
            return true;
        });
        sent.clear();
        received.clear();
        ASSERT_TRUE(files().SendFile(WriteSource("f.bin", content), kChunk));
        EXPECT_EQ(Reflect(), c.chunks);
        EXPECT_EQ(arrived, content);
        // The stored name is the announced name, a number and ".temp". The number is 1 in each
        // round because the file of the round before is gone.
        EXPECT_EQ(fs::path(arrivedPath).filename(), "f.bin1.temp");
        EXPECT_FALSE(fs::exists(arrivedPath)) << "the handler asked for deletion";
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.back().state, RTState::Complete);
        EXPECT_EQ(sent.back().progress, 100.0f);
        ASSERT_FALSE(received.empty());
        EXPECT_EQ(received.back().state, RTState::Complete);
        EXPECT_EQ(received.back().progress, 100.0f) << "a total of 0 is complete, not a division by 0";
        EXPECT_EQ(files().OpenOutgoing(), 0);
        EXPECT_EQ(files().OpenIncoming(), 0);
    }
}

TEST_F(FileTransferTest, ProgressIsReportedAtMostOnceASecondOfClockTime) {
    const Bytes content = Pattern(5 * kChunk);
    ASSERT_TRUE(files().SendFile(WriteSource("p.bin", content), kChunk));
    EXPECT_EQ(Reflect(), 5);
    // Clock still: one report each way while under way, then the completion.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].state, RTState::Sending);
    // One chunk of five has gone out: 64 of 320 bytes are 20 percent.
    EXPECT_EQ(sent[0].progress, 20.0f);
    EXPECT_EQ(sent[0].name, "p.bin");
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].state, RTState::Download);
    EXPECT_EQ(received[0].progress, 20.0f);

    sent.clear();
    received.clear();
    // A full second passes first, so the opening report of the second transfer is due from
    // whichever earlier report the interval is counted.
    clock->Advance(1000);
    ASSERT_TRUE(files().SendFile(WriteSource("p.bin", content), kChunk));
    EXPECT_EQ(Reflect(250), 5);
    // A chunk and its request take two rounds of 250 ms: a report every second chunk.
    std::vector<float> sending;
    for (const auto& p : sent)
        if (p.state == RTState::Sending) sending.push_back(p.progress);
    // Chunks leave at 0, 500, 1000, 1500 and 2000 ms. The first and third are reported as 20 and
    // 60 percent; the fifth ends the file and comes as Complete, which the loop above leaves out.
    EXPECT_EQ(sending, (std::vector<float>{20.0f, 60.0f}));
    std::vector<float> receiving;
    for (const auto& p : received) receiving.push_back(p.progress);
    EXPECT_EQ(receiving, (std::vector<float>{20.0f, 60.0f, 100.0f}));
}

TEST_F(FileTransferTest, ANameCollisionTakesTheNextNumberAndTheDefaultHandlerDeletes) {
    // Returning false keeps the file, so the second "same.txt" finds number 1 taken.
    files().SetOnReceiveFileHandle([](const Share::FileData&) { return false; });
    PeerSends(5, 3, "same.txt", {1, 2, 3});
    client->NetworkTick();
    PeerSends(6, 2, "same.txt", {4, 5});
    client->NetworkTick();
    EXPECT_EQ(FilesIn(download), (std::vector<std::string>{"same.txt1.temp", "same.txt2.temp"}));

    // An empty handler brings back the default one, which deletes the file.
    files().SetOnReceiveFileHandle({});
    PeerSends(7, 1, "gone.txt", {9});
    EXPECT_EQ(FilesIn(download).size(), 3u) << "complete, its handler not yet run";
    client->NetworkTick();
    EXPECT_EQ(FilesIn(download), (std::vector<std::string>{"same.txt1.temp", "same.txt2.temp"}));
}

TEST_F(FileTransferTest, HostileNamesStayInsideTheDownloadFolderOrAreRefused) {
    files().SetOnReceiveFileHandle([](const Share::FileData&) { return false; });
    struct Case {
        std::string name;
        std::string stored;  // empty: refused
    };
    // A name is cut to its last part, with backslashes counting as separators too. "/etc/x"
    // becomes "x" like the case before it, whose file is kept, and so gets number 2. A name of 200
    // characters is the longest taken; 201 are refused.
    const std::vector<Case> cases{
        {"../x", "x1.temp"},
        {"/etc/x", "x2.temp"},
        {"a\\..\\b", "b1.temp"},
        {"", ""},
        {".", ""},
        {"..", ""},
        {"dir/..", ""},
        {"a/", ""},
        {"bad\nname", ""},
        {"tab\tname", ""},
        {"del\x7f", ""},
        {std::string(201, 'n'), ""},
        {std::string(200, 'n'), std::string(200, 'n') + "1.temp"},
    };
    uint32_t key = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = FilesIn(download);
        // The log keeps the errors of earlier cases, so the check is for one more than before.
        const int refusals = errors.Count("拒绝接收文件");
        PeerSends(++key, 1, c.name, {42});
        client->NetworkTick();
        auto after = FilesIn(download);
        if (c.stored.empty()) {
            EXPECT_EQ(after, before);
            EXPECT_EQ(errors.Count("拒绝接收文件"), refusals + 1);
        } else {
            EXPECT_EQ(after.size(), before.size() + 1);
            EXPECT_NE(std::find(after.begin(), after.end(), c.stored), after.end());
        }
    }
    EXPECT_EQ(FilesIn(temp.Path() / "etc"), std::vector<std::string>{});
    // This is where "../x" would land if it were joined to the download folder uncut.
    EXPECT_FALSE(fs::exists(temp.Path() / "x1.temp"));
    EXPECT_TRUE(ClientRecords().empty()) << "one-chunk files ask for nothing";
}

TEST_F(FileTransferTest, TransfersBeyondTheCapsAreRefusedBeforeAnythingIsWritten) {
    auto settings = files().Settings();
    settings.maxTotalSize = 1000;
    settings.maxOpenIncoming = 1;
    files().SetSettings(settings);

    // The announced total of 1001 is what counts against the cap of 1000; the chunk itself has 10
    // bytes.
    PeerSends(1, 1001, "big.bin", Pattern(10));
    EXPECT_EQ(errors.Count("超过上限1000字节"), 1);
    EXPECT_FALSE(fs::exists(download)) << "not even the folder";

    // 10 of 20 bytes leave this transfer open, which uses up the one place allowed by
    // maxOpenIncoming.
    PeerSends(2, 20, "open.bin", Pattern(10));
    PeerSends(3, 20, "second.bin", Pattern(10));
    EXPECT_EQ(errors.Count("同时接收的文件已达上限1"), 1);
    EXPECT_EQ(FilesIn(download), std::vector<std::string>{"open.bin1.temp"});
    // Only the open transfer asked for more.
    const auto records = ClientRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].cmd, NetCmd::Download);
    EXPECT_EQ(records[0].payload, Channels::WriteDownload(2));

    // A chunk past the announced size ends the transfer and its file.
    PeerSends(2, 20, "open.bin", Pattern(11));
    // 10 bytes were already stored, and 10 + 11 = 21 is one more than the announced 20.
    EXPECT_EQ(errors.Count("超过声明的大小20字节"), 1);
    EXPECT_EQ(FilesIn(download), std::vector<std::string>{});
}

TEST_F(FileTransferTest, UnfinishedFilesAreDeletedWhenIdleTooLongOrWhenTheClientCloses) {
    auto settings = files().Settings();
    settings.idleTimeoutMs = 3000;
    files().SetSettings(settings);
    PeerSends(1, 20, "idle.bin", Pattern(10));
    // With a limit of 3000 ms the transfer is still open after 2999 and swept at exactly 3000.
    clock->Advance(2999);
    files().SweepIdle();
    EXPECT_EQ(files().OpenIncoming(), 1);
    clock->Advance(1);
    files().SweepIdle();
    EXPECT_EQ(files().OpenIncoming(), 0);
    EXPECT_EQ(FilesIn(download), std::vector<std::string>{});

    PeerSends(2, 20, "closing.bin", Pattern(10));
    // 200 bytes need four chunks and nobody asks for the second, so Close finds one unfinished
    // transfer in each direction.
    ASSERT_TRUE(files().SendFile(WriteSource("s.bin", Pattern(200)), kChunk));
    EXPECT_EQ(FilesIn(download), std::vector<std::string>{"closing.bin1.temp"});
    client->Close(false, 0);
    EXPECT_EQ(FilesIn(download), std::vector<std::string>{});
    EXPECT_EQ(files().OpenIncoming(), 0);
    EXPECT_EQ(files().OpenOutgoing(), 0);

    // A complete file whose handler has not run yet goes with a client that goes first.
    AttachWithoutThreads();
    PeerSends(3, 2, "done.bin", {1, 2});
    EXPECT_EQ(FilesIn(download), std::vector<std::string>{"done.bin1.temp"});
    client.reset();
    EXPECT_EQ(FilesIn(download), std::vector<std::string>{});
    client = std::make_unique<TestClient>(true);
}

TEST_F(FileTransferTest, BadRecordsAndUnknownKeysAreDroppedAndMissingFoldersRefused) {
    const Bytes four{1, 2, 3, 4};
    const Bytes whole = Channels::WriteFileChunk(1, 4, "t.bin", four);
    // Sends each proper prefix of a valid record, from no bytes to one byte short. Each has to log
    // one error, which is why the count below equals the record's size.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        peer.SendRecord('J', NetCmd::SendFile,
                        Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut)));
    }
    peer.SendRecord('J', NetCmd::Download, {9});
    // Well formed, but no outgoing file has key 77: it is dropped without an error, so the count
    // for bad requests stays at 1.
    peer.SendRecord('J', NetCmd::Download, Channels::WriteDownload(77));
    ReceiveAll();
    EXPECT_EQ(errors.Count("文件传输数据错误"), static_cast<int>(whole.size()));
    EXPECT_EQ(errors.Count("文件下载请求数据错误"), 1);
    EXPECT_EQ(FilesIn(download), std::vector<std::string>{});
    EXPECT_TRUE(ClientRecords().empty());

    const std::string missing = "文件不存在!";
    EXPECT_FALSE(files().SendFile(temp.Path() / "nowhere" / "f.bin"));
    EXPECT_EQ(errors.Count(missing), 1);
    // The handler's path points into a folder that does not exist. The client refuses the file
    // rather than creating the folder, with the same message as for a missing source.
    files().SetOnDownloadFileHandle(
        [&](const std::string& name) { return (temp.Path() / "nowhere" / name).string(); });
    // 2 of 4 bytes, so had the chunk been accepted, a request for the rest would follow.
    PeerSends(3, 4, "t.bin", {1, 2});
    EXPECT_EQ(errors.Count(missing), 2);
    EXPECT_TRUE(ClientRecords().empty()) << "no Download for a dropped chunk";

    files().SetOnDownloadFileHandle(
        [&](const std::string& name) { return (temp.Path() / ("mine-" + name)).string(); });
    files().SetOnReceiveFileHandle([](const Share::FileData&) { return false; });
    PeerSends(4, 2, "../t.bin", {1, 2});
    client->NetworkTick();
    // A path chosen by the handler is used as it stands, without a number or ".temp" added.
    EXPECT_TRUE(fs::exists(temp.Path() / "mine-t.bin")) << "the handler gets the reduced name";
}

}  // namespace
}  // namespace Net::Client::Testing
