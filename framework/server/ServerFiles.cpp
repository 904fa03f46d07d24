// ServerCore: the file-transfer operations and the entry points record routing calls, over the
// server's ServerFileTransfer.

#include <span>

#include "framework/server/ServerCore.h"

namespace Net::Server {

namespace {

// The body of a received record, or nothing when its range does not lie inside its array.
std::span<const uint8_t> BodyOf(const Share::RPCModel& model) {
    if (!model.buffer || model.index < 0 || model.count <= 0 ||
        static_cast<size_t>(model.index) + static_cast<size_t>(model.count) > model.buffer->size())
        return {};
    return std::span<const uint8_t>(model.buffer->data() + model.index, static_cast<size_t>(model.count));
}

}  // namespace

bool ServerCore::SendFile(const PlayerPtr& client, const std::string& filePath, int32_t bufferSize) {
    return fileTransfer_.SendFile(client, filePath, bufferSize);
}

void ServerCore::DownloadHandler(const PlayerPtr& client, uint32_t key) {
    fileTransfer_.DownloadHandler(client, key);
}

void ServerCore::ReceiveFileChunk(const PlayerPtr& client, const Share::RPCModel& model) {
    fileTransfer_.OnSendFile(client, BodyOf(model));
}

void ServerCore::DownloadHandler(const PlayerPtr& client, const Share::RPCModel& model) {
    fileTransfer_.OnDownload(client, BodyOf(model));
}

}  // namespace Net::Server
