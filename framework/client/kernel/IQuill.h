#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include <asio/ip/udp.hpp>

#include "framework/client/core/FileData.h"
#include "framework/client/core/NetworkState.h"
#include "framework/serialization/ByteArray.h"
#include "framework/serialization/Segment.h"

namespace Net::Share {

// A reliable, ordered channel of whole packages over an unreliable datagram channel: what a datagram
// transport needs of its kernel. The owner hands packages to Send, calls Update often, feeds every
// received kernel datagram to Input and takes finished packages with Receive; the kernel's own datagrams
// leave through OnSender. Implementations serialise their operations; see QuillKernel.
class IQuill {
public:
    using SendHandler = std::function<void(const System::ByteArray&)>;
    using ProgressHandler = std::function<void(const RTProgress&)>;
    using EndPoint = std::optional<asio::ip::udp::endpoint>;

    virtual ~IQuill() = default;

    // Payload bytes per frame; 0 is refused (ArgumentOutOfRangeException).
    virtual uint16_t MTU() const = 0;
    virtual void SetMTU(uint16_t value) = 0;
    // Milliseconds after which an unacknowledged frame is sent again.
    virtual int32_t RTO() const = 0;
    virtual void SetRTO(int32_t value) = 0;
    // Bytes that may be sent per second.
    virtual int32_t MTPS() const = 0;
    virtual void SetMTPS(int32_t value) = 0;
    virtual FlowControlMode FlowControl() const = 0;
    virtual void SetFlowControl(FlowControlMode value) = 0;
    virtual ProgressHandler OnRevdProgress() const = 0;
    virtual void SetOnRevdProgress(ProgressHandler handler) = 0;
    virtual ProgressHandler OnSendProgress() const = 0;
    virtual void SetOnSendProgress(ProgressHandler handler) = 0;
    // Receives every frame and acknowledgement to be sent, under the kernel's lock.
    virtual SendHandler OnSender() const = 0;
    virtual void SetOnSender(SendHandler handler) = 0;
    // The peer's address, when the owner knows it.
    virtual EndPoint RemotePoint() const = 0;
    virtual void SetRemotePoint(EndPoint point) = 0;

    // True while the kernel wants nothing more handed to it.
    virtual bool HasSend() = 0;
    // One received datagram: bytes [offset, offset + count) of `buffer`. False when it was dropped.
    virtual bool Input(const System::ByteArray& buffer, int32_t offset, int32_t count) = 0;
    bool Input(const System::ByteArray& buffer) {
        return Input(buffer, 0, buffer ? static_cast<int32_t>(buffer->size()) : 0);
    }
    // One step of the sending side at the installed clock's time.
    virtual void Update() = 0;
    // Queues one package; the kernel keeps the array and the caller must not change it. False when the
    // package was refused (empty or too large).
    virtual bool Send(System::ByteArray buffer) = 0;
    // The oldest finished package and its byte count; 0 and no buffer when none is waiting. The caller
    // gives the segment back to BufferPool after use.
    virtual int32_t Receive(System::SegmentPtr& buffer) = 0;
    // Forgets everything pending and restarts package numbering at 0 in both directions.
    virtual void Dispose() = 0;
};

}  // namespace Net::Share
