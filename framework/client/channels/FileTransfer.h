#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>

#include "framework/client/core/CallbackList.h"
#include "framework/client/core/FileData.h"

namespace Net::Client {
class ClientBase;
}

namespace Net::Client::Channels {

// Limits on what a peer may make the client write. A transfer beyond them is refused with a log line
// before anything is written.
struct FileTransferSettings {
    // Largest announced total size of an incoming file.
    uint64_t maxTotalSize = uint64_t{1} << 30;
    // Incoming transfers open at once.
    int32_t maxOpenIncoming = 8;
    // A transfer without a chunk (incoming) or a request (outgoing) for this long is dropped; an
    // incoming one is deleted. Checked whenever a file command arrives and by SweepIdle.
    uint32_t idleTimeoutMs = 60000;
    // Longest incoming file name, in bytes; the stored name adds the number and ".temp", and must still
    // fit the file system's 255.
    size_t maxNameBytes = 200;
    // Where incoming files go without a download handler; empty means the persistent-data folder +
    // "/download/".
    std::filesystem::path downloadFolder;
};

// File transfer in acknowledged chunks over the client's reliable queue: SendFile (30) carries a chunk,
// Download (31) asks the sender for the next one, so one chunk is in flight per transfer.
//
// Outgoing and incoming transfers are kept apart, each under keys of its own: a sender's key never
// reaches a file this client is receiving, and the other way round. An incoming name is reduced to a
// safe base name (SafeFileName) and stored in the download folder as name + k + ".temp", k the first
// of 1, 2, 3 ... whose file does not exist, unless the download handler names the path. A completed
// incoming file is handed to the receive handler, which says whether to delete it (deleted when no
// handler is set); an unfinished one is closed and deleted when the client closes, or when it has been
// idle too long, and so is a complete one whose handler has not run when the client goes.
//
// Progress reports (at most once a second of clock time per direction, and at completion) and the
// receive handler run on the main thread, through the client's main-thread queue. Any thread may start
// a transfer; the receiving side handles the commands. One lock guards the transfers and the files.
class FileTransfer {
public:
    using ProgressHandler = std::function<void(const Share::RTProgress&)>;
    using DownloadPathHandler = std::function<std::string(const std::string& fileName)>;
    using ReceiveHandler = std::function<bool(const Share::FileData& file)>;

    static constexpr int32_t kDefaultBufferSize = 50000;

    explicit FileTransfer(ClientBase& client);
    ~FileTransfer();
    FileTransfer(const FileTransfer&) = delete;
    FileTransfer& operator=(const FileTransfer&) = delete;

    FileTransferSettings Settings() const;
    void SetSettings(FileTransferSettings settings);

    CallbackList<const Share::RTProgress&> OnSendFileProgress;
    CallbackList<const Share::RTProgress&> OnRevdFileProgress;
    // Given the (reduced) name of an incoming file, the path to write it to. Runs on the receiving side
    // under the transfers' lock: it must not call back into this object.
    void SetOnDownloadFileHandle(DownloadPathHandler handler);
    // Runs on the main thread once an incoming file is complete (its stream at position 0; `fileName`
    // the reduced name, `filePath` where it lies); true deletes the file.
    void SetOnReceiveFileHandle(ReceiveHandler handler);

    // Starts sending a file in chunks of `bufferSize` bytes. False, with a log line, when the file's
    // folder does not exist or `bufferSize` is not positive; a file that cannot be opened or read
    // raises IOException.
    bool SendFile(const std::filesystem::path& filePath, int32_t bufferSize = kDefaultBufferSize);

    // The receiving side's handlers of SendFile and Download payloads. Bad payloads are logged and
    // dropped.
    void OnSendFile(std::span<const uint8_t> payload);
    void OnDownload(std::span<const uint8_t> payload);

    // Drops the transfers idle for longer than the setting.
    void SweepIdle();
    // Closes every transfer; unfinished incoming files are deleted.
    void CloseAll();

    int32_t OpenOutgoing() const;
    int32_t OpenIncoming() const;

private:
    struct Outgoing;
    struct Incoming;

    void SendChunk(uint32_t key, Outgoing& transfer);
    void SweepIdleLocked(uint32_t now);
    // Opens the file of a new incoming transfer; nullptr (logged) when it may not be written.
    std::unique_ptr<Incoming> StartIncoming(uint32_t key, uint64_t total, const std::string& announced);
    void Complete(std::unique_ptr<Incoming> transfer);
    void Report(const CallbackList<const Share::RTProgress&>& handlers, Share::RTProgress progress);

    ClientBase& client_;
    mutable std::mutex mutex_;
    FileTransferSettings settings_;
    DownloadPathHandler onDownloadFileHandle_;
    ReceiveHandler onReceiveFileHandle_;
    std::map<uint32_t, std::unique_ptr<Outgoing>> outgoing_;
    std::map<uint32_t, std::unique_ptr<Incoming>> incoming_;
    uint32_t nextOutgoingKey_ = 1;
    // Earliest ticks of the next progress report while sending, receiving.
    uint32_t sendFileTick_ = 0;
    uint32_t recvFileTick_ = 0;
};

}  // namespace Net::Client::Channels
