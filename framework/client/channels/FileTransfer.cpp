/*
 * Runs both ends of a file transfer in which the receiver sets the pace. SendFile registers a file
 * and sends its first chunk; each Download request that reaches OnDownload sends one more, until
 * the last chunk removes the entry. On the other end OnSendFile creates the transfer at the first
 * chunk of an unknown key, writes, and answers with a Download request while bytes are missing. A
 * finished file leaves the map and goes through Complete to the main thread. The maps, settings,
 * handlers and report ticks share `mutex_`, which is not recursive, so helpers such as SendChunk,
 * StartIncoming and SweepIdleLocked rely on the caller holding it.
 */
#include "framework/client/channels/FileTransfer.h"

#include <fstream>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "framework/base/config/Config.h"
#include "framework/base/logging/NDebug.h"
#include "framework/client/channels/ChannelRecords.h"
#include "framework/client/channels/FileName.h"
#include "framework/client/channels/TransferFiles.h"
#include "framework/client/core/ClientBase.h"
#include "framework/serialization/share/NetCmd.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Exceptions.h"

namespace Net::Client::Channels {

namespace fs = std::filesystem;
using Event::NDebug;
using Share::NetCmd;
using Share::RTProgress;
using Share::RTState;

namespace {

constexpr const char* kMissingFolder =
    "文件不存在! 或者文件路径字符串编码错误! 提示:可以使用Notepad++查看, 编码是ANSI,不是UTF8";
constexpr uint32_t kReportPeriodMs = 1000;

}  // namespace

// The header only declares this type, which keeps TransferFiles.h out of it.
struct FileTransfer::Outgoing : OutgoingFile {};

// A completed file whose handler never ran because the client went first goes with its transfer.
struct FileTransfer::Incoming : IncomingFile {};

FileTransfer::FileTransfer(ClientBase& client) : client_(client) {}

// Must stay in a source file where Outgoing and Incoming are complete, since destroying the maps
// destroys their unique_ptrs.
FileTransfer::~FileTransfer() {
    CloseAll();
}

FileTransferSettings FileTransfer::Settings() const {
    std::lock_guard lock(mutex_);
    return settings_;
}

void FileTransfer::SetSettings(FileTransferSettings settings) {
    std::lock_guard lock(mutex_);
    settings_ = std::move(settings);
}

void FileTransfer::SetOnDownloadFileHandle(DownloadPathHandler handler) {
    std::lock_guard lock(mutex_);
    onDownloadFileHandle_ = std::move(handler);
}

void FileTransfer::SetOnReceiveFileHandle(ReceiveHandler handler) {
    std::lock_guard lock(mutex_);
    onReceiveFileHandle_ = std::move(handler);
}

int32_t FileTransfer::OpenOutgoing() const {
    std::lock_guard lock(mutex_);
    return static_cast<int32_t>(outgoing_.size());
}

int32_t FileTransfer::OpenIncoming() const {
    std::lock_guard lock(mutex_);
    return static_cast<int32_t>(incoming_.size());
}

void FileTransfer::Report(const CallbackList<const RTProgress&>& handlers, RTProgress progress) {
    // The lambda owns the snapshot and the progress and does not capture `this`, so it can run
    // after this object is gone. With no handler nothing is queued.
    auto handler = handlers.Snapshot();
    if (!handler) return;
    client_.InvokeInMainThread([handler, progress = std::move(progress)] { handler(progress); });
}

// ---- sending ----

bool FileTransfer::SendFile(const fs::path& filePath, int32_t bufferSize) {
    if (!FolderOfFileExists(filePath)) {
        NDebug::LogError(kMissingFolder);
        return false;
    }
    if (bufferSize <= 0) {
        NDebug::LogError(fmt::format("文件分块大小无效:{0}", bufferSize));
        return false;
    }
    auto transfer = std::make_unique<Outgoing>();
    if (!transfer->Open(filePath, bufferSize))
        throw platform::IOException(fmt::format("无法打开文件:{0}", filePath.string()));
    transfer->lastActivity = platform::Clock::TickCount();
    // The file is opened before the lock is taken, so a failed open leaves no entry and disk
    // access there does not hold up other transfers.
    std::lock_guard lock(mutex_);
    // Key 0 is not given out and keys in use are passed over. After 4294967295 the counter wraps
    // to 0, and the loop moves on to 1 or the next free key.
    uint32_t key = nextOutgoingKey_;
    while (key == 0 || outgoing_.contains(key)) ++key;
    nextOutgoingKey_ = key + 1;
    auto& slot = outgoing_[key];
    slot = std::move(transfer);
    // SendChunk may erase the entry, so `slot` must not be used after this call.
    SendChunk(key, *slot);
    return true;
}

// Needs `mutex_` held. `transfer` must be the entry stored under `key`, because the last chunk and
// a failed read both destroy it here.
void FileTransfer::SendChunk(uint32_t key, Outgoing& transfer) {
    std::vector<uint8_t> chunk;
    bool last = false;
    if (!transfer.ReadChunk(chunk, last)) {
        // Copied first, as the erase destroys the transfer that holds the name.
        const std::string name = transfer.fileName;
        outgoing_.erase(key);
        throw platform::IOException(fmt::format("读取文件失败:{0}", name));
    }
    transfer.lastActivity = platform::Clock::TickCount();
    client_.SendRT(NetCmd::SendFile,
                   System::NewByteArray(WriteFileChunk(key, transfer.length, transfer.fileName, chunk)));
    if (last) {
        Report(OnSendFileProgress, RTProgress(transfer.fileName, 100.0f, RTState::Complete));
        outgoing_.erase(key);  // closes the file
        return;
    }
    const uint32_t now = platform::Clock::TickCount();
    // One tick serves all outgoing files, so two parallel sends share one report per second.
    // ReadChunk has already advanced the position: after the first 50000 bytes of 200000 the
    // report says 25 percent.
    if (platform::TickReached(now, sendFileTick_)) {
        sendFileTick_ = now + kReportPeriodMs;
        Report(OnSendFileProgress,
               RTProgress(transfer.fileName, TransferPercent(transfer.position, transfer.length),
                          RTState::Sending));
    }
}

void FileTransfer::OnDownload(std::span<const uint8_t> payload) {
    std::string error;
    const auto key = ReadDownload(payload, error);
    if (!key) {
        NDebug::LogError("文件下载请求数据错误:" + error);
        return;
    }
    std::lock_guard lock(mutex_);
    SweepIdleLocked(platform::Clock::TickCount());
    const auto found = outgoing_.find(*key);
    // A request for a key that is finished or was just swept ends here without a log line.
    if (found == outgoing_.end()) return;
    SendChunk(*key, *found->second);
}

// ---- receiving ----

std::unique_ptr<FileTransfer::Incoming> FileTransfer::StartIncoming(uint32_t key, uint64_t total,
                                                                    const std::string& announced) {
    // The limits and the name are checked before the handler is asked or a folder is created, so a
    // refusal there leaves the disk untouched. A total equal to the limit still passes.
    if (total > settings_.maxTotalSize) {
        NDebug::LogError(fmt::format("拒绝接收文件\"{0}\": 大小{1}字节超过上限{2}字节", announced, total,
                                     settings_.maxTotalSize));
        return nullptr;
    }
    // The new transfer is not in the map yet, hence >=: with a limit of 8, the ninth is refused.
    if (static_cast<int64_t>(incoming_.size()) >= settings_.maxOpenIncoming) {
        NDebug::LogError(fmt::format("拒绝接收文件\"{0}\": 同时接收的文件已达上限{1}", announced,
                                     settings_.maxOpenIncoming));
        return nullptr;
    }
    std::string error;
    const auto name = SafeFileName(announced, settings_.maxNameBytes, error);
    if (!name) {
        NDebug::LogError("拒绝接收文件: " + error);
        return nullptr;
    }
    fs::path path;
    // A path from the handler is used as given, without a search for a free name, so Open
    // truncates a file already lying there.
    if (onDownloadFileHandle_) {
        path = fs::path(onDownloadFileHandle_(*name));
        if (!FolderOfFileExists(path)) {
            NDebug::LogError(kMissingFolder);
            return nullptr;
        }
    } else {
        fs::path folder = settings_.downloadFolder;
        if (folder.empty()) folder = fs::path(Config::Config::BasePath()) / "download";
        std::error_code made;
        fs::create_directories(folder, made);
        if (made) {
            NDebug::LogError(fmt::format("无法创建下载文件夹:{0} {1}", folder.string(), made.message()));
            return nullptr;
        }
        // The lock stays held until Open has created the file, so two transfers of "a.txt" in this
        // object get "a.txt1.temp" and "a.txt2.temp" rather than the same path.
        path = FreeTempPath(folder, *name);
    }
    auto transfer = std::make_unique<Incoming>();
    if (!transfer->Open(path, key, *name, total)) {
        NDebug::LogError(fmt::format("无法写入文件:{0}", path.string()));
        return nullptr;
    }
    return transfer;
}

void FileTransfer::OnSendFile(std::span<const uint8_t> payload) {
    std::string error;
    const auto chunk = ReadFileChunk(payload, error);
    if (!chunk) {
        NDebug::LogError("文件传输数据错误:" + error);
        return;
    }
    std::unique_ptr<Incoming> done;
    {
        std::lock_guard lock(mutex_);
        const uint32_t now = platform::Clock::TickCount();
        SweepIdleLocked(now);
        auto found = incoming_.find(chunk->key);
        // There is no separate opening message: an unknown key starts a transfer. The total and
        // name are taken from that first chunk, and those in later chunks are ignored.
        if (found == incoming_.end()) {
            auto started = StartIncoming(chunk->key, chunk->total, chunk->fileName);
            if (!started) return;
            found = incoming_.emplace(chunk->key, std::move(started)).first;
        }
        Incoming& transfer = *found->second;
        const auto written = transfer.Write(chunk->chunk);
        if (written != IncomingFile::Append::Done) {
            if (written == IncomingFile::Append::PastAnnouncedSize) {
                NDebug::LogError(fmt::format("文件\"{0}\"的数据超过声明的大小{1}字节, 已删除",
                                             transfer.data.fileName, transfer.total));
            } else {
                NDebug::LogError(fmt::format("写入文件失败:{0}", transfer.path.string()));
            }
            incoming_.erase(found);  // deletes the file
            return;
        }
        transfer.lastActivity = now;
        if (!transfer.Complete()) {
            // This request is what makes the sender continue; without it the transfer would stand
            // still until the idle sweep.
            client_.SendRT(NetCmd::Download, System::NewByteArray(WriteDownload(chunk->key)));
            if (platform::TickReached(now, recvFileTick_)) {
                recvFileTick_ = now + kReportPeriodMs;
                Report(OnRevdFileProgress,
                       RTProgress(transfer.data.fileName, transfer.Percent(), RTState::Download));
            }
            return;
        }
        // Ownership moves out before the erase, which would otherwise destroy the transfer and
        // delete the finished file.
        done = std::move(found->second);
        incoming_.erase(found);
    }
    // Called after the lock's scope has ended, because Complete locks `mutex_` itself and would
    // deadlock.
    Complete(std::move(done));
}

void FileTransfer::Complete(std::unique_ptr<Incoming> transfer) {
    transfer->Rewind();
    auto progress = OnRevdFileProgress.Snapshot();
    ReceiveHandler handler;
    {
        std::lock_guard lock(mutex_);
        // Copied under the lock, so a handler set later does not affect this file and the main
        // thread needs no access to this object.
        handler = onReceiveFileHandle_;
    }
    const RTProgress report(transfer->data.fileName, transfer->Percent(), RTState::Complete);
    // Shared ownership makes the lambda copyable. If it is discarded without running, the last
    // reference destroys the transfer, which is still unsettled and so deletes its file.
    std::shared_ptr<Incoming> owned(std::move(transfer));
    client_.InvokeInMainThread([owned, progress, handler, report] {
        if (progress) progress(report);
        // Stays true when no handler is set or the handler throws, so the file is deleted in both
        // cases.
        bool remove = true;
        try {
            if (handler) remove = handler(owned->data);
        } catch (const std::exception& error) {
            NDebug::LogError("文件接收处理异常:" + platform::FullTextOf(error));
        }
        owned->data.fileStream->close();
        if (remove) RemoveFileQuietly(owned->path);
        // Set last: from here on the destructor leaves the file alone, which is what keeps a file
        // the handler wanted to retain.
        owned->settled = true;
    });
}

// ---- idle transfers and close ----

void FileTransfer::SweepIdleLocked(uint32_t now) {
    const uint32_t limit = settings_.idleTimeoutMs;
    std::erase_if(incoming_, [&](auto& entry) {
        if (!platform::TickReached(now, entry.second->lastActivity + limit)) return false;
        NDebug::LogWarning(fmt::format("文件\"{0}\"接收超时, 已删除", entry.second->data.fileName));
        entry.second->Discard();
        return true;
    });
    // An outgoing file is only read, so destroying its entry closes the stream and the source file
    // stays.
    std::erase_if(outgoing_, [&](auto& entry) {
        if (!platform::TickReached(now, entry.second->lastActivity + limit)) return false;
        NDebug::LogWarning(fmt::format("文件\"{0}\"发送超时, 已关闭", entry.second->fileName));
        return true;
    });
}

void FileTransfer::SweepIdle() {
    std::lock_guard lock(mutex_);
    SweepIdleLocked(platform::Clock::TickCount());
}

void FileTransfer::CloseAll() {
    std::lock_guard lock(mutex_);
    // Completed files already handed to the main thread are no longer in this map and are not
    // touched here.
    for (auto& [key, transfer] : incoming_) transfer->Discard();
    incoming_.clear();
    outgoing_.clear();
}

}  // namespace Net::Client::Channels
