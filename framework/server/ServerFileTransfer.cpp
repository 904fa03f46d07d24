/*
 * Moves files between the server and its clients one chunk at a time, the receiver asking for each
 * next chunk. SendFile registers an open file under a key and sends the first chunk; OnDownload
 * passes later requests to DownloadHandler, and SendChunk does the reading and sending. In the
 * other direction OnSendFile starts a transfer through StartIncoming when the key is new, writes
 * the data, asks for more, and hands a finished file to Complete. The transfers live in clients_,
 * guarded by mutex_, which FilesOf, SendChunk, StartIncoming and the methods ending in Locked
 * expect to be held already. Sweeps drop idle transfers.
 */
#include "framework/server/ServerFileTransfer.h"

#include <fstream>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "framework/base/logging/NDebug.h"
#include "framework/client/channels/ChannelRecords.h"
#include "framework/client/channels/FileName.h"
#include "framework/client/channels/TransferFiles.h"
#include "framework/serialization/share/NetCmd.h"
#include "framework/server/ServerCore.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Exceptions.h"

namespace Net::Server {

namespace fs = std::filesystem;
namespace channels = Client::Channels;
using Event::NDebug;
using Share::NetCmd;
using Share::RTProgress;
using Share::RTState;

namespace {

constexpr uint32_t kReportPeriodMs = 1000;

// Used both when a file to send cannot be opened and when the path chosen by OnDownloadFileHandle
// lies in a folder that does not exist.
void LogMissingFile(const NetPlayer& client) {
    NDebug::LogError(fmt::format(
        "[{0}]文件不存在! 或者文件路径字符串编码错误! 提示:可以使用Notepad++查看, 编码是ANSI,不是UTF8",
        client.ToString()));
}

// True (and the throttle moved a second on) when a progress report is due.
bool ReportDue(std::atomic<int32_t>& nextTick, uint32_t now) {
    // The tick is stored signed but compared unsigned; the casts keep the bits. At now =
    // 2147483000 the next tick 2147484000 is stored as -2147483296 and reads back as 2147484000.
    const auto due = static_cast<uint32_t>(nextTick.load());
    if (!platform::TickReached(now, due)) return false;
    nextTick.store(static_cast<int32_t>(now + kReportPeriodMs));
    return true;
}

}  // namespace

struct ServerFileTransfer::Outgoing : channels::OutgoingFile {};
struct ServerFileTransfer::Incoming : channels::IncomingFile {};

// One client's open transfers. The map that holds it is keyed by the client's bare address, so the
// weak owner is what tells whether that address still means the same client, without keeping the
// client alive.
struct ServerFileTransfer::ClientFiles {
    std::weak_ptr<NetPlayer> owner;
    std::map<uint32_t, std::unique_ptr<Outgoing>> outgoing;
    std::map<uint32_t, std::unique_ptr<Incoming>> incoming;
};

ServerFileTransfer::ServerFileTransfer(ServerCore& server) : server_(server) {
    // The hook captures this and takes mutex_ through CloseClient, so it must not be raised on a
    // thread that already holds that mutex.
    removalHook_ = server_.OnRemoveClientHandle.Add([this](const PlayerPtr& client) {
        if (client) CloseClient(*client);
    });
}

ServerFileTransfer::~ServerFileTransfer() {
    // Unhooked before the transfers are closed, so that a later client removal does not call into
    // a destroyed object.
    server_.OnRemoveClientHandle.Remove(removalHook_);
    CloseAll();
}

ServerFileTransferSettings ServerFileTransfer::Settings() const {
    std::lock_guard lock(mutex_);
    return settings_;
}

// Open transfers feel a new idle timeout at the next sweep, since it is read there each time. The
// size, count and name limits are checked when an incoming transfer starts, so lowering them does
// not end one already running.
void ServerFileTransfer::SetSettings(ServerFileTransferSettings settings) {
    std::lock_guard lock(mutex_);
    settings_ = std::move(settings);
}

ServerFileTransfer::ClientFiles& ServerFileTransfer::FilesOf(const PlayerPtr& client) {
    // operator[] inserts a null slot for a new client, which the code below fills before
    // returning. The reference stays good until the entry is erased, so no sweep may run while it
    // is in use.
    auto& slot = clients_[client.get()];
    if (slot && slot->owner.lock() != client) slot.reset();  // a record that went, at the same address
    if (!slot) {
        slot = std::make_unique<ClientFiles>();
        slot->owner = client;
    }
    return *slot;
}

// Counts afresh on each call, so there is no separate total to keep in step with the places that
// erase transfers.
int32_t ServerFileTransfer::OpenIncomingLocked() const {
    size_t open = 0;
    for (const auto& [key, files] : clients_) open += files->incoming.size();
    return static_cast<int32_t>(open);
}

int32_t ServerFileTransfer::OpenIncoming() const {
    std::lock_guard lock(mutex_);
    return OpenIncomingLocked();
}

int32_t ServerFileTransfer::OpenIncoming(const NetPlayer& client) const {
    std::lock_guard lock(mutex_);
    const auto found = clients_.find(&client);
    return found == clients_.end() ? 0 : static_cast<int32_t>(found->second->incoming.size());
}

int32_t ServerFileTransfer::OpenOutgoing() const {
    std::lock_guard lock(mutex_);
    size_t open = 0;
    for (const auto& [key, files] : clients_) open += files->outgoing.size();
    return static_cast<int32_t>(open);
}

// ---- sending ----

bool ServerFileTransfer::SendFile(const PlayerPtr& client, const fs::path& filePath, int32_t bufferSize) {
    if (!client) return false;
    if (bufferSize <= 0) {
        NDebug::LogError(fmt::format("[{0}]文件分块大小无效:{1}", client->ToString(), bufferSize));
        return false;
    }
    // Opened before the lock is taken, so a missing file leaves no key or client entry behind.
    auto transfer = std::make_unique<Outgoing>();
    if (!transfer->Open(filePath, bufferSize)) {
        LogMissingFile(*client);
        return false;
    }
    transfer->lastActivity = platform::Clock::TickCount();
    std::optional<RTProgress> progress;
    {
        std::lock_guard lock(mutex_);
        ClientFiles& files = FilesOf(client);
        // The counter is shared by all clients, but a clash is looked for just among this client's
        // transfers. Zero is skipped: after key 4294967295 is used nextKey_ wraps to 0, and the
        // next search begins at 1.
        uint32_t key = nextKey_;
        while (key == 0 || files.outgoing.contains(key)) ++key;
        nextKey_ = key + 1;
        files.outgoing[key] = std::move(transfer);
        progress = SendChunk(client, files, key);
    }
    // Raised after the lock is released, so a handler may call back into this object; mutex_ is
    // not recursive.
    if (progress) server_.OnSendFileProgress.Invoke(client, *progress);
    return true;
}

std::optional<RTProgress> ServerFileTransfer::SendChunk(const PlayerPtr& client, ClientFiles& files,
                                                        uint32_t key) {
    Outgoing& transfer = *files.outgoing.at(key);
    std::vector<uint8_t> chunk;
    bool last = false;
    if (!transfer.ReadChunk(chunk, last)) {
        // The name is copied first because the erase destroys the transfer that holds it.
        const std::string name = transfer.fileName;
        files.outgoing.erase(key);
        throw platform::IOException(fmt::format("[{0}]读取文件失败:{1}", client->ToString(), name));
    }
    const uint32_t now = platform::Clock::TickCount();
    transfer.lastActivity = now;
    server_.SendRT(
        client, NetCmd::SendFile,
        System::NewByteArray(channels::WriteFileChunk(key, transfer.length, transfer.fileName, chunk)));
    const RTProgress progress(transfer.fileName,
                              channels::TransferPercent(transfer.position, transfer.length),
                              last ? RTState::Complete : RTState::Sending);
    // The transfer ends as soon as its last chunk is sent, without waiting for an answer; a
    // further request for this key finds nothing and is ignored. Returning here also lets the
    // completion report bypass the throttle and leave its tick unmoved.
    if (last) {
        files.outgoing.erase(key);  // closes the file
        return progress;
    }
    if (!ReportDue(server_.sendFileTick, now)) return std::nullopt;
    return progress;
}

void ServerFileTransfer::DownloadHandler(const PlayerPtr& client, uint32_t key) {
    if (!client) return;
    std::optional<RTProgress> progress;
    {
        std::lock_guard lock(mutex_);
        // Sweeping first means a request that comes after the idle limit finds its transfer gone
        // instead of reviving it.
        SweepLocked(platform::Clock::TickCount());
        // Looks the client up with find, not FilesOf, so a request with an unknown key creates no
        // empty entry.
        const auto found = clients_.find(client.get());
        if (found == clients_.end() || found->second->owner.lock() != client) return;
        if (!found->second->outgoing.contains(key)) return;
        progress = SendChunk(client, *found->second, key);
    }
    if (progress) server_.OnSendFileProgress.Invoke(client, *progress);
}

void ServerFileTransfer::OnDownload(const PlayerPtr& client, std::span<const uint8_t> payload) {
    std::string error;
    const auto key = channels::ReadDownload(payload, error);
    if (!key) {
        NDebug::LogError(fmt::format("[{0}]文件下载请求数据错误:{1}", client->ToString(), error));
        return;
    }
    DownloadHandler(client, *key);
}

// ---- receiving ----

std::unique_ptr<ServerFileTransfer::Incoming> ServerFileTransfer::StartIncoming(
    const PlayerPtr& client, const ClientFiles& files, uint32_t key, uint64_t total,
    const std::string& announced) {
    const std::string who = client->ToString();
    // A size equal to the limit is accepted. The counts below are refused at the limit instead, as
    // they do not yet include the new transfer: with maxOpenIncomingInAll at 256, a start is
    // allowed with 255 open and refused with 256.
    if (total > settings_.maxTotalSize) {
        NDebug::LogError(fmt::format("[{0}]拒绝接收文件\"{1}\": 大小{2}字节超过上限{3}字节", who, announced,
                                     total, settings_.maxTotalSize));
        return nullptr;
    }
    if (static_cast<int64_t>(files.incoming.size()) >= settings_.maxOpenIncoming) {
        NDebug::LogError(fmt::format("[{0}]拒绝接收文件\"{1}\": 同时接收的文件已达上限{2}", who, announced,
                                     settings_.maxOpenIncoming));
        return nullptr;
    }
    if (OpenIncomingLocked() >= settings_.maxOpenIncomingInAll) {
        NDebug::LogError(fmt::format("[{0}]拒绝接收文件\"{1}\": 服务器同时接收的文件已达上限{2}", who,
                                     announced, settings_.maxOpenIncomingInAll));
        return nullptr;
    }
    std::string error;
    const auto name = channels::SafeFileName(announced, settings_.maxNameBytes, error);
    if (!name) {
        NDebug::LogError(fmt::format("[{0}]拒绝接收文件: {1}", who, error));
        return nullptr;
    }
    fs::path path;
    if (server_.OnDownloadFileHandle) {
        path = fs::path(server_.OnDownloadFileHandle(client, *name));
        // A folder chosen by the handler must already exist; just the default branch below creates
        // one.
        if (!channels::FolderOfFileExists(path)) {
            LogMissingFile(*client);
            return nullptr;
        }
    } else {
        fs::path folder = settings_.downloadFolder;
        std::error_code made;
        // One error code serves both calls. If the current directory cannot be read, made is set,
        // the creation is skipped and the transfer is refused, so the relative path left over is
        // not used. A folder that already exists is no error.
        if (folder.empty()) folder = fs::current_path(made) / "download";
        if (!made) fs::create_directories(folder, made);
        if (made) {
            NDebug::LogError(
                fmt::format("[{0}]无法创建下载文件夹:{1} {2}", who, folder.string(), made.message()));
            return nullptr;
        }
        path = channels::FreeTempPath(folder, *name);
    }
    auto transfer = std::make_unique<Incoming>();
    if (!transfer->Open(path, key, *name, total)) {
        NDebug::LogError(fmt::format("[{0}]无法写入文件:{1}", who, path.string()));
        return nullptr;
    }
    return transfer;
}

void ServerFileTransfer::OnSendFile(const PlayerPtr& client, std::span<const uint8_t> payload) {
    if (!client) return;
    std::string error;
    const auto chunk = channels::ReadFileChunk(payload, error);
    if (!chunk) {
        NDebug::LogError(fmt::format("[{0}]文件传输数据错误:{1}", client->ToString(), error));
        return;
    }
    // Filled when the last byte has arrived, to carry the transfer out of the locked block.
    std::unique_ptr<Incoming> done;
    bool report = false;
    RTProgress progress;
    {
        std::lock_guard lock(mutex_);
        const uint32_t now = platform::Clock::TickCount();
        // Must come before FilesOf: the sweep may erase this very client's entry, which would
        // leave the files reference dangling.
        SweepLocked(now);
        ClientFiles& files = FilesOf(client);
        auto found = files.incoming.find(chunk->key);
        // The announced size and name count on the first chunk of a key alone; later chunks add
        // just their data. That first chunk is also written below, like the others. A refusal
        // returns without a Download, so the sender is not asked for more.
        if (found == files.incoming.end()) {
            auto started = StartIncoming(client, files, chunk->key, chunk->total, chunk->fileName);
            if (!started) return;
            found = files.incoming.emplace(chunk->key, std::move(started)).first;
        }
        Incoming& transfer = *found->second;
        const auto written = transfer.Write(chunk->chunk);
        if (written != channels::IncomingFile::Append::Done) {
            if (written == channels::IncomingFile::Append::PastAnnouncedSize) {
                NDebug::LogError(fmt::format("[{0}]文件\"{1}\"的数据超过声明的大小{2}字节, 已删除",
                                             client->ToString(), transfer.data.fileName, transfer.total));
            } else {
                NDebug::LogError(
                    fmt::format("[{0}]写入文件失败:{1}", client->ToString(), transfer.path.string()));
            }
            files.incoming.erase(found);  // deletes the file
            return;
        }
        transfer.lastActivity = now;
        // A finished file gets no Download. For 2500 bytes sent in chunks of 1000, the first two
        // chunks are answered and the third leads to Complete.
        if (!transfer.Complete()) {
            server_.SendRT(client, NetCmd::Download,
                           System::NewByteArray(channels::WriteDownload(chunk->key)));
            report = ReportDue(server_.recvFileTick, now);
            // Built while the lock is held, because another thread may erase the transfer once it
            // is released.
            progress = RTProgress(transfer.data.fileName, transfer.Percent(), RTState::Download);
        } else {
            // Taken out of the map before the handlers run, so the transfer no longer counts
            // towards the open limits and a sweep or CloseClient cannot destroy it under them.
            done = std::move(found->second);
            files.incoming.erase(found);
        }
    }
    if (done) {
        Complete(client, std::move(done));
    } else if (report) {
        server_.OnRevdFileProgress.Invoke(client, progress);
    }
}

void ServerFileTransfer::Complete(const PlayerPtr& client, std::unique_ptr<Incoming> transfer) {
    transfer->Rewind();
    // Whatever the handlers do, the file is closed and deleted unless one keeps it (false).
    bool remove = true;
    // Both calls share one try: if a progress handler throws, OnReceiveFileHandle is not run and
    // remove stays true. With no receive handler registered, the finished file is discarded too.
    try {
        server_.OnRevdFileProgress.Invoke(
            client, RTProgress(transfer->data.fileName, transfer->Percent(), RTState::Complete));
        if (!server_.OnReceiveFileHandle.Empty())
            remove = server_.OnReceiveFileHandle.Invoke(client, transfer->data);
    } catch (const std::exception& error) {
        NDebug::LogError(
            fmt::format("[{0}]文件接收处理异常:{1}", client->ToString(), platform::FullTextOf(error)));
    }
    if (remove) {
        transfer->Discard();
    } else {
        transfer->settled = true;  // the application owns the open file now
    }
}

// ---- idle transfers, removed clients and close ----

void ServerFileTransfer::SweepLocked(uint32_t now) {
    const uint32_t limit = settings_.idleTimeoutMs;
    for (auto it = clients_.begin(); it != clients_.end();) {
        ClientFiles& files = *it->second;
        // Holding the owner for the whole pass keeps the client alive for the log lines below.
        const PlayerPtr owner = files.owner.lock();
        if (!owner || owner->isDispose.load()) {
            it = clients_.erase(it);
            continue;
        }
        std::erase_if(files.incoming, [&](auto& entry) {
            // Time runs from the last chunk, not from the start, so a slow transfer that keeps
            // moving survives. With a limit of 30000 and the last chunk at tick 1000, it is
            // dropped by the first sweep at 31000 or later.
            if (!platform::TickReached(now, entry.second->lastActivity + limit)) return false;
            NDebug::LogWarning(fmt::format("[{0}]文件\"{1}\"接收超时, 已删除", owner->ToString(),
                                           entry.second->data.fileName));
            return true;
        });
        std::erase_if(files.outgoing, [&](auto& entry) {
            if (!platform::TickReached(now, entry.second->lastActivity + limit)) return false;
            NDebug::LogWarning(
                fmt::format("[{0}]文件\"{1}\"发送超时, 已关闭", owner->ToString(), entry.second->fileName));
            return true;
        });
        // Also clears the empty entry that FilesOf leaves when a client's first incoming file is
        // refused.
        it = files.incoming.empty() && files.outgoing.empty() ? clients_.erase(it) : std::next(it);
    }
}

void ServerFileTransfer::SweepIdle() {
    std::lock_guard lock(mutex_);
    SweepLocked(platform::Clock::TickCount());
}

void ServerFileTransfer::CloseClient(const NetPlayer& client) {
    std::unique_ptr<ClientFiles> files;
    {
        std::lock_guard lock(mutex_);
        const auto found = clients_.find(&client);
        if (found == clients_.end()) return;
        // Just the pointer moves under the lock, so other clients' transfers do not wait while
        // files are closed and deleted.
        files = std::move(found->second);
        clients_.erase(found);
    }
    // Closed and deleted outside the lock.
    files.reset();
}

void ServerFileTransfer::CloseAll() {
    // Declared outside the block so that the swapped-out transfers are destroyed after the lock is
    // released. clients_ is left empty and usable, and nextKey_ carries on from where it was.
    std::map<const NetPlayer*, std::unique_ptr<ClientFiles>> all;
    {
        std::lock_guard lock(mutex_);
        all.swap(clients_);
    }
}

}  // namespace Net::Server
