#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "framework/client/core/ClientBase.h"

namespace Net::Client {

class TcpTransport;

// The client over one TCP stream: the game's default transport (the client manager makes it). It keeps
// the ClientBase behaviour and changes what a byte stream needs: a raw identify request, the 5-byte frame
// head (length + CRC8; 21 bytes with the scrambled MD5 digest), reassembly of frames split across reads,
// non-blocking writes that keep unsent bytes, its own heartbeat step and its close.
//
// Frame on the wire (little-endian): int32 body length, CRC8 of those 4 bytes, [16 digest bytes while
// MD5CRC], body (packet records). The identify request is the PreUserId value alone, without a head.
//
// Threads: as ClientBase. The reassembly state belongs to the receiving side (the handshake worker, then
// the receive thread or job); Close clears it after the receiving side has stopped.
class TcpClient : public ClientBase {
public:
    static constexpr int32_t kHead = 5;
    static constexpr int32_t kDigest = 16;

    TcpClient();
    explicit TcpClient(bool useMainThread);
    // Closes an unclosed client (Close(true, 1000)) and stops its jobs and threads before its own
    // members go.
    ~TcpClient() override;

    int32_t frame() const override { return frame_; }
    void SetFrame(int32_t value) override { frame_ = value; }
    // Stores the flag, then sets frame to 21 (on) or 5 (off).
    void SetMD5CRC(bool value) override;
    int32_t HeartInterval() const override { return heartInterval_; }
    void SetHeartIntervalValue(int32_t value) override { heartInterval_ = value; }
    uint8_t HeartLimit() const override { return heartLimit_; }
    void SetHeartLimit(uint8_t value) override { heartLimit_ = value; }

    // TCP connect on a worker thread, raw identify request, then reads until the identify reply has set
    // UID (8000 ms at most). Failures log "连接错误:" + text and report false.
    std::shared_future<bool> ConnectResult(const std::string& host, int32_t port, int32_t localPort,
                                           ResultCallback result) override;
    // Heartbeat step: never declares the link lost (the socket does that); a silent server only draws a
    // heartbeat every tick once HeartLimit ticks have passed without data. Not connected, it takes a
    // reconnection step instead.
    bool HeartHandler() override;
    // Writes bytes kept from an earlier write, then the reliable queue like the unreliable one.
    void SendRTDataHandle() override;
    std::span<const uint8_t> PackData(System::Segment& stream) override;
    // A stream has no packet size limit; bytes the socket does not take now stay in the transport and
    // go first next time, so frames are never cut or dropped.
    bool AdmitsWrite(int32_t) override { return true; }
    // Cuts the stream into frames and parses each whole frame; a bad frame head ends the link (the
    // stream cannot regain its frame edges), which the client then handles as a lost connection. A read
    // that leaves a frame of known length incomplete posts a progress report (held bytes, head
    // included, against the body length).
    void ResolveBuffer(System::SegmentPtr& buffer, bool isTcp) override;
    // Sends Disconnect (22) when connected, then stops threads and jobs and clears link and stream.
    void Close(bool await, int32_t millisecondsTimeout) override;

    // Bytes of an incomplete frame held between reads (tests and diagnostics).
    size_t HeldBytes() const;

protected:
    // The server refuses frames whose body passes PackageSize.
    int32_t PacketBodyLimit() const override { return PackageSize; }

private:
    void ParseFrames(System::SegmentPtr& block);
    // Keeps the bytes of an incomplete frame; `length` is its body length, or -1 while its head is
    // incomplete.
    void Hold(const uint8_t* data, size_t count, size_t needed, int32_t length);
    void ResetStream();
    // A frame head failed: drop the stream and end the link.
    void BreakStream();

    int32_t frame_ = kHead;
    int32_t heartInterval_ = 600000;
    uint8_t heartLimit_ = 2;

    mutable std::recursive_mutex streamMutex_;
    // Bytes of the frame in progress, from its first head byte.
    std::vector<uint8_t> held_;
    // Bytes that complete the held frame: a head until the head is known, then the whole frame.
    size_t needed_ = 0;
    // Body length announced by the held frame's head, -1 while the head is incomplete.
    int32_t heldLength_ = -1;
    bool broken_ = false;
};

}  // namespace Net::Client
