#pragma once

// The files of a transfer in chunks, as both ends keep them: a file being sent chunk by chunk, a file
// being received (deleted when dropped before its fate is decided), and the helpers around them.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "framework/client/core/FileData.h"

namespace Net::Client::Channels {

// Percent of `done` in `total`; a total of 0 is complete (100).
float TransferPercent(uint64_t done, uint64_t total);
// True when the folder `file` would lie in exists (a bare name lies in the current directory).
bool FolderOfFileExists(const std::filesystem::path& file);
// `folder` / name + k + ".temp", k the first of 1, 2, 3 ... whose file does not exist.
std::filesystem::path FreeTempPath(const std::filesystem::path& folder, const std::string& name);
// Deletes a file, logging a failure.
void RemoveFileQuietly(const std::filesystem::path& path);

// A file being sent.
struct OutgoingFile {
    std::string fileName;
    int32_t bufferSize = 0;
    uint64_t length = 0;
    uint64_t position = 0;
    std::ifstream stream;
    uint32_t lastActivity = 0;

    // Opens `filePath` and takes its name and size; false when it is not a readable regular file.
    bool Open(const std::filesystem::path& filePath, int32_t chunkSize);
    // Reads the next chunk into `chunk`: bufferSize bytes, or the rest of the file when the position
    // plus bufferSize reaches its length (`last`; that chunk may be empty). False when the read fails.
    bool ReadChunk(std::vector<uint8_t>& chunk, bool& last);
};

// A file being received.
struct IncomingFile {
    Share::FileData data;
    std::filesystem::path path;
    uint64_t total = 0;
    uint32_t lastActivity = 0;
    // Set once the file's fate is decided; a transfer that goes before takes its file with it.
    bool settled = false;

    IncomingFile() = default;
    IncomingFile(const IncomingFile&) = delete;
    IncomingFile& operator=(const IncomingFile&) = delete;
    ~IncomingFile();

    // Opens `filePath` truncated for reading and writing (bytes of an earlier file must not trail the
    // new one); false when it cannot be opened.
    bool Open(const std::filesystem::path& filePath, uint32_t key, const std::string& name, uint64_t total);
    enum class Append { Done, PastAnnouncedSize, WriteFailed };
    // Appends a chunk and counts it in data.Length; a chunk past the announced total is not written.
    Append Write(std::span<const uint8_t> chunk);
    bool Complete() const { return static_cast<uint64_t>(data.Length) >= total; }
    float Percent() const { return TransferPercent(static_cast<uint64_t>(data.Length), total); }
    // Flushes and puts the stream back at position 0 for the receive handler.
    void Rewind();
    // Closes the stream and deletes the file; settled.
    void Discard();
};

}  // namespace Net::Client::Channels
