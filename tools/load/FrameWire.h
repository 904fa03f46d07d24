// The framework's TCP frames as a raw-socket load generator writes and reads them: records, the
// frames around them, the requests of the server benchmarks, and whole-frame splitting of a stream.
#pragma once

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/load/LoopbackEchoServer.h"
#include "framework/client/core/DefaultCodecs.h"
#include "framework/serialization/share/NetCmd.h"
#include "framework/serialization/share/RPCModel.h"

namespace bench {

constexpr uint16_t kBenchCallHash = 600;

// One record: kind, command, body length, body.
inline Bytes Record(uint8_t kind, uint8_t cmd, const Bytes& body) {
    Bytes record{kind, cmd};
    AppendCount(record, static_cast<uint32_t>(body.size()));
    record.insert(record.end(), body.begin(), body.end());
    return record;
}

// A CallRpc (hash 600) record whose text argument is `textBytes` long.
inline Bytes CallRecord(size_t textBytes = 5) {
    const auto body = Net::Share::DefaultCodecs::SerializeRpc(Net::Share::RPCModel(
        Net::Share::NetCmd::CallRpc, kBenchCallHash,
        {platform::Boxed::From(int32_t{12345}), platform::Boxed::From(std::string(textBytes, 'b'))}));
    return Record('D', Net::Share::NetCmd::CallRpc, *body);
}

// The same record as one TCP frame.
inline Bytes CallFrame(size_t textBytes = 5) {
    return Frame(CallRecord(textBytes));
}

// A Local (3) frame with a `payloadBytes` body, which the framework's servers echo.
inline Bytes LocalFrame(size_t payloadBytes = 16) {
    return Frame(Record('D', Net::Share::NetCmd::Local, Bytes(payloadBytes, 7)));
}

// The length a frame head at `at` announces (little-endian, before the head's check byte).
inline uint32_t FrameLength(const Bytes& in, size_t at) {
    return in[at] | in[at + 1] << 8 | in[at + 2] << 16 | static_cast<uint32_t>(in[at + 3]) << 24;
}

// Counts the whole frames at the front of `in` and takes them off.
inline int TakeFrames(Bytes& in) {
    int frames = 0;
    size_t at = 0;
    while (in.size() - at >= 5) {
        const uint32_t length = FrameLength(in, at);
        if (in.size() - at - 5 < length) break;
        at += 5 + length;
        ++frames;
    }
    in.erase(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(at));
    return frames;
}

// Writes all of `bytes` to a non-blocking socket, waiting for room when it is full.
inline bool SendAll(int fd, const Bytes& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            pollfd p{fd, POLLOUT, 0};
            poll(&p, 1, 100);
        } else {
            return false;
        }
    }
    return true;
}

// The value below which `fraction` of the sorted `values` lie (0 when there are none).
inline double Percentile(const std::vector<double>& sorted, double fraction) {
    if (sorted.empty()) return 0;
    const size_t at = std::min(sorted.size() - 1, static_cast<size_t>(sorted.size() * fraction));
    return sorted[at];
}

}  // namespace bench
