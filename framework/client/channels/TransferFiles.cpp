/*
 * Does the disk work for both directions of a transfer and knows nothing of the network.
 * OutgoingFile hands out a file in chunks and tracks its position; IncomingFile appends chunks up
 * to an announced total. An incoming file is deleted on destruction unless `settled` was set
 * first, so its owner must decide its fate explicitly to keep it.
 */
#include "framework/client/channels/TransferFiles.h"

#include <system_error>

#include <fmt/format.h>

#include "framework/base/logging/NDebug.h"

namespace Net::Client::Channels {

namespace fs = std::filesystem;

float TransferPercent(uint64_t done, uint64_t total) {
    if (total == 0) return 100.0f;
    return static_cast<float>(static_cast<double>(done) / static_cast<double>(total) * 100.0);
}

bool FolderOfFileExists(const fs::path& file) {
    const fs::path folder = file.parent_path();
    std::error_code error;
    // The error_code overload does not throw; a folder that cannot be examined counts as missing.
    return folder.empty() || fs::is_directory(folder, error);
}

fs::path FreeTempPath(const fs::path& folder, const std::string& name) {
    for (uint32_t k = 1;; ++k) {
        fs::path path = folder / fmt::format("{0}{1}.temp", name, k);
        std::error_code ignored;
        // A failed check also yields false, so the search ends there and the later open shows
        // whether the path is usable.
        if (!fs::exists(path, ignored)) return path;
    }
}

void RemoveFileQuietly(const fs::path& path) {
    std::error_code error;
    fs::remove(path, error);
    if (error) Event::NDebug::LogError(fmt::format("删除文件失败:{0} {1}", path.string(), error.message()));
}

// ---- sending ----

bool OutgoingFile::Open(const fs::path& filePath, int32_t chunkSize) {
    std::error_code error;
    if (!fs::is_regular_file(filePath, error) || error) return false;
    const auto size = fs::file_size(filePath, error);
    if (error) return false;
    stream.open(filePath, std::ios::in | std::ios::binary);
    if (!stream.is_open()) return false;
    fileName = filePath.filename().string();
    bufferSize = chunkSize;
    length = size;
    return true;
}

bool OutgoingFile::ReadChunk(std::vector<uint8_t>& chunk, bool& last) {
    // With 50000-byte chunks, a length of 120000 gives 50000, 50000 and 20000. A length of 100000
    // ends with the second chunk, without an empty one after it, while an empty file gives one
    // empty chunk marked last.
    last = position + static_cast<uint64_t>(bufferSize) >= length;
    const uint64_t size = last ? length - position : static_cast<uint64_t>(bufferSize);
    chunk.resize(static_cast<size_t>(size));
    if (size > 0 && !stream.read(reinterpret_cast<char*>(chunk.data()), static_cast<std::streamsize>(size)))
        return false;
    position += size;
    return true;
}

// ---- receiving ----

IncomingFile::~IncomingFile() {
    if (!settled) Discard();
}

bool IncomingFile::Open(const fs::path& filePath, uint32_t key, const std::string& name, uint64_t announced) {
    auto stream = std::make_shared<std::fstream>(
        filePath, std::ios::in | std::ios::out | std::ios::binary | std::ios::trunc);
    // `path` is still empty here, so destroying the object after a failed open deletes nothing.
    if (!stream->is_open()) return false;
    data.ID = static_cast<int32_t>(key);
    data.fileName = name;
    data.filePath = filePath.string();
    data.fileStream = std::move(stream);
    path = filePath;
    total = announced;
    return true;
}

IncomingFile::Append IncomingFile::Write(std::span<const uint8_t> chunk) {
    // Length never exceeds `total`, so the subtraction cannot wrap, whereas adding the chunk size
    // could overflow. With 80 of 100 bytes written, a chunk of 30 exceeds the remaining 20 and is
    // refused whole.
    if (chunk.size() > total - static_cast<uint64_t>(data.Length)) return Append::PastAnnouncedSize;
    auto& stream = *data.fileStream;
    stream.write(reinterpret_cast<const char*>(chunk.data()), static_cast<std::streamsize>(chunk.size()));
    if (!stream) return Append::WriteFailed;
    data.Length += static_cast<int64_t>(chunk.size());
    return Append::Done;
}

void IncomingFile::Rewind() {
    auto& stream = *data.fileStream;
    stream.flush();
    // Clears leftover state flags, since a stream in a failed state would ignore the seeks.
    stream.clear();
    stream.seekg(0);
    stream.seekp(0);
}

void IncomingFile::Discard() {
    // Marked first so that the destructor does not discard a second time.
    settled = true;
    // Closed before removal because some systems refuse to delete an open file.
    if (data.fileStream) data.fileStream->close();
    if (!path.empty()) RemoveFileQuietly(path);
}

}  // namespace Net::Client::Channels
