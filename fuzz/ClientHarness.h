#pragma once

// A client for the receive-path targets: its jobs go to a timer list nobody steps and its per-frame
// tick runs on the fuzzing thread, so each input is parsed and dispatched synchronously.

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/base/helpers/CRCHelper.h"
#include "framework/base/helpers/Crypto.h"
#include "framework/base/helpers/EncryptHelper.h"
#include "framework/base/scheduling/TimerEvent.h"
#include "framework/client/core/ClientBase.h"
#include "framework/serialization/BufferPool.h"
#include "fuzz/FrameworkSetup.h"
#include "platform/engine/Console.h"

namespace Fuzz {

// The 16-byte scrambled MD5 digest of `covered` that a peer writes in front of it.
inline std::vector<uint8_t> ScrambledDigest(int32_t password, const uint8_t* covered, size_t size) {
    const auto md5 = Net::Helper::Crypto::Md5(std::span<const uint8_t>(covered, size));
    std::vector<uint8_t> digest(md5.begin(), md5.end());
    Net::Helper::EncryptHelper::ToEncrypt(password, digest, 0, static_cast<int32_t>(digest.size()));
    return digest;
}

// A raw packet record: marker 'J', the command, the value-encoded payload length, the payload.
inline void AppendRawRecord(std::vector<uint8_t>& body, uint8_t cmd, const std::vector<uint8_t>& payload) {
    body.push_back('J');
    body.push_back(cmd);
    std::vector<uint8_t> length;
    for (auto n = static_cast<uint32_t>(payload.size()); n != 0; n >>= 8)
        length.push_back(static_cast<uint8_t>(n));
    body.push_back(static_cast<uint8_t>(length.size()));
    body.insert(body.end(), length.begin(), length.end());
    body.insert(body.end(), payload.begin(), payload.end());
}

// The TCP frame around `body`: its length (int32, little-endian), the checksum of those 4 bytes, and
// with MD5 the scrambled digest of the body.
inline void AppendTcpFrame(std::vector<uint8_t>& stream, const std::vector<uint8_t>& body, bool md5,
                           int32_t password) {
    const auto length = static_cast<uint32_t>(body.size());
    const uint8_t head[4] = {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
                             static_cast<uint8_t>(length >> 16), static_cast<uint8_t>(length >> 24)};
    stream.insert(stream.end(), head, head + 4);
    stream.push_back(Net::Helper::CRCHelper::CRC8(head, 0, 4));
    if (md5) {
        const std::vector<uint8_t> digest = ScrambledDigest(password, body.data(), body.size());
        stream.insert(stream.end(), digest.begin(), digest.end());
    }
    stream.insert(stream.end(), body.begin(), body.end());
}

// A pool segment holding `bytes` from position 0, as the receive loop hands a read to ResolveBuffer.
inline Net::System::SegmentPtr ReceivedSegment(const std::vector<uint8_t>& bytes) {
    auto segment = Net::System::BufferPool::Take(static_cast<int32_t>(bytes.size()) + 1);
    std::copy(bytes.begin(), bytes.end(), segment->Buffer()->begin());
    segment->SetCount(static_cast<int32_t>(bytes.size()));
    segment->SetPosition(0);
    return segment;
}

// Owns a client of class C made for main-thread ticking, on a private timer list.
template <class C>
class ClientHarness {
public:
    ClientHarness() {
        platform::ScopedConsoleCapture quiet;
        RegisterFramework();
        client_ = std::make_unique<C>(true);
        client_->SetTimer(&timer_);
        client_->Connected.store(true);
        client_->openClient.store(true);
    }
    ~ClientHarness() {
        platform::ScopedConsoleCapture quiet;
        client_->Close(false, 0);
    }
    ClientHarness(const ClientHarness&) = delete;
    ClientHarness& operator=(const ClientHarness&) = delete;

    C& operator*() { return *client_; }
    C* operator->() { return client_.get(); }

private:
    Net::Event::TimerEvent timer_;
    std::unique_ptr<C> client_;
};

}  // namespace Fuzz
