/*
 * Runs a client over a byte stream: it connects and identifies itself, keeps the link alive and
 * cuts incoming bytes back into frames for the base class. A read enters at ResolveBuffer, which
 * joins it to bytes held from earlier reads; ParseFrames passes whole frames on and gives a cut
 * one to Hold. The held bytes, the size they must reach and the broken flag are guarded by
 * streamMutex_. Hold, BreakStream and ParseFrames do not lock it themselves and rely on
 * ResolveBuffer holding it. ResetStream has to run before a new connection, since a broken stream
 * drops its input until then.
 */
#include "framework/client/transports/TcpClient.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "framework/base/helpers/CRCHelper.h"
#include "framework/base/helpers/Crypto.h"
#include "framework/base/helpers/EncryptHelper.h"
#include "framework/base/logging/NDebug.h"
#include "framework/client/core/FrameReading.h"
#include "framework/client/transports/TcpTransport.h"
#include "framework/serialization/BufferPool.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Exceptions.h"

namespace Net::Client {

using Event::NDebug;
using Share::NetCmd;

TcpClient::TcpClient() {
    TransportFactory = [] { return std::make_shared<TcpTransport>(); };
}

TcpClient::TcpClient(bool useMainThread) : TcpClient() {
    UseMainThread = useMainThread;
}

TcpClient::~TcpClient() {
    try {
        if (openClient.load()) Close(true, 1000);
    } catch (...) {
        // the clean-up goes on whatever Close did
    }
    // The jobs, the receive thread and a handshake in flight call this class's overrides: they end
    // here, while the members they use still exist.
    StopJobsAndThreads();
}

void TcpClient::SetMD5CRC(bool value) {
    ClientBase::SetMD5CRC(value);
    SetFrame(value ? kHead + kDigest : kHead);
}

// ---- connect ----

std::shared_future<bool> TcpClient::ConnectResult(const std::string& h, int32_t p, int32_t local,
                                                  ResultCallback result) {
    return RunHandshake(
        nullptr,
        [this, h, p, local](HandshakeAttempt& attempt) {
            if (!IsCurrent(attempt)) throw platform::Exception("客户端调用Close!");
            if (!TransportFactory)
                throw platform::InvalidOperationException("no transport is set for this client");
            auto transport = TransportFactory();
            if (!transport)
                throw platform::InvalidOperationException("the transport factory gave no transport");
            attempt.transport = transport;
            // The stream exists before the identify reply: that reply may come split across reads.
            ResetStream();
            SetClient(transport);
            localPort = local;
            transport->Connect(h, p, local);

            // The identify request goes straight to the transport and does not pass through
            // PackData.
            auto segment = System::BufferPool::Take();
            segment->Write(static_cast<uint32_t>(PreUserId.load()));
            const auto request = segment->ToArray(true);
            transport->Send(request.data(), static_cast<int32_t>(request.size()));

            const uint32_t t0 = platform::Clock::TickCount();
            while (UID.load() == 0) {
                ReceiveFrom(transport, true);
                ThrowIfIdentifyFailed();
                // Tested before Broken, so an identification that arrived just before the server
                // closed the connection still counts as success.
                if (UID.load() != 0) break;
                if (transport->Broken()) throw platform::SocketException("the server closed the connection");
                if (platform::TickReached(platform::Clock::TickCount(), t0 + kIdentifyTimeoutMs))
                    throw platform::Exception("uid赋值失败!连接超时处理");
                if (!IsCurrent(attempt)) throw platform::Exception("客户端调用Close!");
            }
        },
        "连接错误:", std::move(result));
}

// ---- heartbeat ----

bool TcpClient::HeartHandler() {
    const int32_t ticks = heart.fetch_add(1) + 1;
    try {
        // ResolveBuffer sets the count back to 0. With a limit of 5, the next five calls return
        // quietly and the sixth sends a heartbeat or reconnects.
        if (ticks <= HeartLimit()) return true;
        if (Connected.load()) {
            Send(NetCmd::SendHeartbeat, System::NewByteArray(0));
        } else {
            Reconnection();
        }
    } catch (...) {
        // the job keeps its rhythm whatever one step did
    }
    // False once the client is closed or the reconnection attempts are used up; the early return
    // above skips this test.
    return openClient.load() && CurrReconnect.load() < ReconnectCount;
}

// ---- send ----

void TcpClient::SendRTDataHandle() {
    // The link is asked only after a pass handed it bytes (or after it came): an idle pass costs a load.
    if (TakeKeptBytesMark()) {
        if (auto transport = Client(); transport && transport->Pending() > 0) {
            transport->Flush();
            // Bytes the flush left behind set the mark again, so that the next pass comes back to
            // them.
            if (transport->Pending() > 0) MarkKeptBytes();
        }
    }
    SendMarked(rtRPCModels, true);
}

std::span<const uint8_t> TcpClient::PackData(System::Segment& stream) {
    return FinishTcpFrame(stream, MD5CRC(), Password);
}

// ---- receive: reassembly ----

size_t TcpClient::HeldBytes() const {
    std::lock_guard lock(streamMutex_);
    return held_.size();
}

void TcpClient::ResetStream() {
    std::lock_guard lock(streamMutex_);
    held_.clear();
    held_.shrink_to_fit();
    needed_ = 0;
    heldLength_ = -1;
    broken_ = false;
}

void TcpClient::Hold(const uint8_t* data, size_t count, size_t needed, int32_t length) {
    // The needed size counts from the first held byte: up to the end of the head while the length
    // is unknown (-1), up to the end of the frame after that.
    held_.assign(data, data + count);
    needed_ = needed;
    heldLength_ = length;
    if (length > 0) InvokeRevdRTProgress(static_cast<int32_t>(held_.size()), length);
}

void TcpClient::BreakStream() {
    // After a bad length or checksum there is no reliable start for the next frame, so the flag
    // makes ResolveBuffer drop further input until ResetStream clears it.
    broken_ = true;
    held_.clear();
    needed_ = 0;
    heldLength_ = -1;
    if (auto transport = Client()) {
        try {
            transport->Disconnect(false);
        } catch (...) {
        }
    }
}

void TcpClient::ResolveBuffer(System::SegmentPtr& buffer, bool /*isTcp*/) {
    // Received data restarts the heartbeat count even when the stream is broken and the bytes are
    // dropped.
    heart.store(0);
    std::lock_guard lock(streamMutex_);
    if (broken_) return;
    const int32_t at = buffer->Position();
    const int32_t end = std::min<int32_t>(buffer->Count(), static_cast<int32_t>(buffer->Buffer()->size()));
    if (at >= end) return;
    if (held_.empty()) {
        ParseFrames(buffer);
        return;
    }
    // If a frame of 100 bytes, head included, arrives as 60 and then 50, the first read leaves 60
    // held with 100 needed. The second makes 110, so the frame is parsed and the last 10 bytes are
    // examined as the start of the next.
    held_.insert(held_.end(), buffer->Buffer()->data() + at, buffer->Buffer()->data() + end);
    if (held_.size() < needed_) {
        if (heldLength_ > 0) InvokeRevdRTProgress(static_cast<int32_t>(held_.size()), heldLength_);
        return;
    }
    // Parsing works on a copy, because Hold may refill held_ from the block that ParseFrames is
    // reading.
    auto joined = System::BufferPool::Take(static_cast<int32_t>(held_.size()));
    std::memcpy(joined->Buffer()->data(), held_.data(), held_.size());
    joined->SetCount(static_cast<int32_t>(held_.size()));
    joined->SetPosition(0);
    held_.clear();
    needed_ = 0;
    heldLength_ = -1;
    try {
        ParseFrames(joined);
    } catch (...) {
        System::BufferPool::Push(joined);
        throw;
    }
    System::BufferPool::Push(joined);
}

void TcpClient::ParseFrames(System::SegmentPtr& block) {
    const uint8_t* bytes = block->Buffer()->data();
    const int32_t end = std::min<int32_t>(block->Count(), static_cast<int32_t>(block->Buffer()->size()));
    int32_t p = block->Position();
    while (p < end && !broken_) {
        const TcpFrameHead head = ReadTcpFrameHead(bytes, p, end, PackageSize, MD5CRC());
        if (head.kind == TcpFrameHead::Kind::Incomplete) {
            Hold(bytes + p, static_cast<size_t>(end - p), kHead, -1);
            return;
        }
        if (head.kind == TcpFrameHead::Kind::BadChecksum) {
            NDebug::LogError(fmt::format("[{0}]CRC校验失败!", UID.load()));
            BreakStream();
            return;
        }
        if (head.kind == TcpFrameHead::Kind::BadLength) {
            NDebug::LogError(fmt::format(
                "[{0}]数据被拦截修改或数据量太大: size:{1}，如果想传输大数据，请设置PackageSize属性",
                UID.load(), head.length));
            BreakStream();
            return;
        }
        const int64_t frameEnd = head.frameEnd;
        if (head.kind == TcpFrameHead::Kind::Partial) {
            Hold(bytes + p, static_cast<size_t>(end - p), static_cast<size_t>(frameEnd - p), head.length);
            return;
        }
        // The count is narrowed to this frame so that the base parser sees no bytes of the next
        // one. In a block ending at 150 with a frame ending at 90, the count is 90 during the
        // call, then 150 again, and parsing goes on at 90.
        block->SetCount(static_cast<int32_t>(frameEnd));
        block->SetPosition(p + kHead);
        // A frame that fails to parse ends there: its length is known, so the next frame and the head of
        // one cut by this read are kept and the stream keeps its edges.
        try {
            ClientBase::ResolveBuffer(block, true);
        } catch (...) {
            NetworkException(std::current_exception());
        }
        block->SetCount(end);
        // The next frame starts at this one's end, whatever the record parser made of the body.
        p = static_cast<int32_t>(frameEnd);
        block->SetPosition(p);
    }
}

// ---- close ----

void TcpClient::Close(bool await, int32_t millisecondsTimeout) {
    // The disconnect command needs the link that EndLink takes down, so it is sent and flushed
    // first.
    SendRT(NetCmd::Disconnect, System::NewByteArray(0));
    FlushForClose();
    EndLink(await, millisecondsTimeout);
    ResetStream();
    // ConnectResult waits for a non-zero UID, so a leftover one would end the next handshake's
    // wait before any reply.
    UID.store(0);
    CurrReconnect.store(0);
    if (Instance() == this) SetInstance(nullptr);
    NDebug::Log("客户端已关闭！");
}

}  // namespace Net::Client
