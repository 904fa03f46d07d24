#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

namespace Net::Share {

// One file in transfer, keyed by its transfer id.
class FileData {
public:
    int32_t ID = 0;
    std::string fileName;
    // Where the file lies (incoming files).
    std::string filePath;
    // Chunk size when sending.
    int32_t bufferSize = 0;
    // Bytes received so far.
    int64_t Length = 0;
    std::shared_ptr<std::fstream> fileStream;
};

enum class RTState : int32_t { Sending = 0, Download = 1, FailSend = 2, Complete = 3, Retransmission = 4 };

// Transfer progress: percent 0 to 100.
struct RTProgress {
    std::string name;
    float progress = 0;
    RTState state = RTState::Sending;

    RTProgress() = default;
    RTProgress(float progress, RTState state) : progress(progress), state(state) {}
    RTProgress(std::string name, float progress, RTState state)
        : name(std::move(name)), progress(progress), state(state) {}
};

}  // namespace Net::Share
