#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>

#include "framework/client/channels/FileTransfer.h"
#include "framework/client/core/FileData.h"

namespace Net::Server {

class NetPlayer;
class ServerCore;

// The client's limits on what a peer may make it write, and one the server adds.
struct ServerFileTransferSettings : Client::Channels::FileTransferSettings {
    // Incoming transfers open at once over all clients (maxOpenIncoming bounds one client's).
    int32_t maxOpenIncomingInAll = 256;
};

// The server's side of file transfer in acknowledged chunks, the same protocol as the client's
// (Client::Channels::FileTransfer): SendFile (30) carries a chunk, Download (31) asks the sender for the
// next one, so one chunk is in flight per transfer. Its records are read and written by the client's
// readers and writers, incoming names reduced by the client's SafeFileName.
//
// Per client, outgoing and incoming transfers are kept apart, each under keys of its own: a client's
// key never reaches a file the server is sending. An incoming file is refused before anything is
// written when its announced size, the client's open transfers or all clients' open transfers pass
// the settings, or when its name reduces to nothing safe; it is stored as name + k + ".temp" in the
// download folder (the current directory + "/download/" unless set) unless OnDownloadFileHandle names
// the path; that handler is given the reduced name, which is the client's untrusted text (safe as a
// file name, nothing more), and the path it returns is used as it stands. Data beyond the announced
// size ends the transfer and deletes the file. A transfer idle for
// longer than the setting, or whose client has been removed (OnRemoveClientHandle, or found disposed
// by SweepIdle), is closed, and an unfinished incoming file deleted; so is every transfer at Close.
//
// Progress events (at most once a second of clock time per direction over all clients, and at
// completion) and OnReceiveFileHandle run on the thread that handles the command, outside the lock;
// OnDownloadFileHandle runs under it and must not call back into this object. Any thread may call.
class ServerFileTransfer {
public:
    using PlayerPtr = std::shared_ptr<NetPlayer>;

    // Hooks itself to `server`'s client removal; `server` outlives it.
    explicit ServerFileTransfer(ServerCore& server);
    ~ServerFileTransfer();
    ServerFileTransfer(const ServerFileTransfer&) = delete;
    ServerFileTransfer& operator=(const ServerFileTransfer&) = delete;

    ServerFileTransferSettings Settings() const;
    void SetSettings(ServerFileTransferSettings settings);

    // Starts sending a file in chunks of `bufferSize` bytes, the first one at once. False, with the
    // missing-file error, when the file does not exist or cannot be opened; false when `bufferSize` is
    // not positive. A chunk that cannot be read raises IOException (here or in DownloadHandler) and
    // drops the transfer.
    bool SendFile(const PlayerPtr& client, const std::filesystem::path& filePath, int32_t bufferSize);
    // The next chunk of an outgoing transfer; a key the client has no transfer under does nothing.
    void DownloadHandler(const PlayerPtr& client, uint32_t key);

    // The bodies of the two commands from `client`; bad ones are logged and dropped.
    void OnDownload(const PlayerPtr& client, std::span<const uint8_t> payload);
    void OnSendFile(const PlayerPtr& client, std::span<const uint8_t> payload);

    // Closes the client's transfers, deleting its unfinished incoming files.
    void CloseClient(const NetPlayer& client);
    // Closes the transfers idle too long and those of clients that are gone or disposed.
    void SweepIdle();
    void CloseAll();

    int32_t OpenIncoming() const;
    int32_t OpenIncoming(const NetPlayer& client) const;
    int32_t OpenOutgoing() const;

private:
    struct Outgoing;
    struct Incoming;
    struct ClientFiles;

    // The client's entry (a stale one of a record that went is dropped first).
    ClientFiles& FilesOf(const PlayerPtr& client);
    // Sends one chunk; the transfer goes after its last one. The progress to report, if one is due.
    // Raises IOException on a read failure (the transfer is dropped).
    std::optional<Share::RTProgress> SendChunk(const PlayerPtr& client, ClientFiles& files, uint32_t key);
    // Opens the file of a new incoming transfer; null (logged) when it may not be written.
    std::unique_ptr<Incoming> StartIncoming(const PlayerPtr& client, const ClientFiles& files, uint32_t key,
                                            uint64_t total, const std::string& announced);
    void Complete(const PlayerPtr& client, std::unique_ptr<Incoming> transfer);
    void SweepLocked(uint32_t now);
    int32_t OpenIncomingLocked() const;

    ServerCore& server_;
    uint64_t removalHook_ = 0;
    mutable std::mutex mutex_;
    ServerFileTransferSettings settings_;
    std::map<const NetPlayer*, std::unique_ptr<ClientFiles>> clients_;
    uint32_t nextKey_ = 1;
};

}  // namespace Net::Server
