#pragma once

#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "framework/client/core/ClientBase.h"
#include "framework/client/kernel/QuillKernel.h"

namespace Net::Client {

// The client over datagrams: the ClientBase behaviour unchanged (the identify handshake over records,
// the CRC8 or MD5 datagram head, the MTU cut of unreliable packets, the heartbeat and its loss rule),
// with a reliable-UDP kernel (Quill) carrying the reliable queue. Reliable records are handed to the
// kernel in batches of at most PackageLength as one package; every frame and acknowledgement the kernel
// emits leaves as one ReliableTransport (15) record on the unreliable queue, so frames emitted before
// the link is up are dropped there and reach the server by resending. A received 15 record feeds the
// kernel, and each package it then releases, in package order, is parsed like a datagram's records.
//
// MTU, RTO, MTPS and FlowControl are the kernel's settings; the progress hooks are the kernel's too,
// delivered on the main thread. Every new link (connect or reconnection) and Close restart the kernel's
// package numbers at 0, as the server's kernel does for a client on a new socket.
//
// Threads: as ClientBase. Send job and receiving side meet only inside the kernel, which serialises
// itself.
class UdpClient : public ClientBase {
public:
    // Largest MTU whose frame still fits one datagram: the largest datagram less the MD5 head, the
    // record's marker, command and length (6), and the kernel frame head (16).
    static constexpr int32_t kMaxFramePayload = kMaxDatagram - 17 - 6 - 16;

    UdpClient();
    explicit UdpClient(bool useMainThread);
    // Closes an unclosed client (Close(true, 1000)) and stops its jobs and threads before its own
    // members go.
    ~UdpClient() override;

    std::shared_ptr<Share::IQuill> Quill() const override { return quill_; }
    // The kernel's MTU. A value is kept in its low 16 bits (70000 is stored as 4464); one whose low 16
    // bits are 0 or above kMaxFramePayload is refused (ArgumentOutOfRangeException) and the MTU stays.
    int32_t MTU() const override { return quill_->MTU(); }
    void SetMTU(int32_t value) override;
    int32_t RTO() const override { return quill_->RTO(); }
    void SetRTO(int32_t value) override { quill_->SetRTO(value); }
    int32_t MTPS() const override { return quill_->MTPS(); }
    void SetMTPS(int32_t value) override { quill_->SetMTPS(value); }
    Share::FlowControlMode FlowControl() const override { return quill_->FlowControl(); }
    void SetFlowControl(Share::FlowControlMode value) override { quill_->SetFlowControl(value); }
    // The kernel reports under its lock on the receiving or sending thread; the handler runs at the
    // next NetworkTick.
    void SetOnRevdRTProgress(RTProgressHandler handler) override;
    void SetOnSendRTProgress(RTProgressHandler handler) override;

    // Asks the server for the address of user `uid` (P2P, 28): its 4 little-endian bytes, reliable.
    void GetP2P(int32_t uid);

    // A new link starts a new kernel conversation.
    std::shared_future<bool> ConnectResult(const std::string& host, int32_t port, int32_t localPort,
                                           ResultCallback result) override;
    // One poll of the socket, then one kernel step (also when nothing arrived).
    void Receive(bool isSleep) override;
    // ReliableTransport (15) goes to the kernel; every other command as in ClientBase.
    void RPCDataHandle(RPCModel& model, System::Segment& segment) override;
    // Up to PackageLength reliable records, without a head, handed to the kernel as one package. The
    // package is closed before it would pass the kernel's MaxPackageSize; the rest waits for the next
    // one (the record already taken goes first). A record no package can carry is logged and dropped.
    void SendRTDataHandle() override;
    // ClientBase's close, then the kernel's numbering restarts at 0.
    void Close(bool await, int32_t millisecondsTimeout) override;

private:
    // Parses every package the kernel has finished, in order.
    void DeliverPackages();
    RTProgressHandler OnMainThread(RTProgressHandler handler);
    void WritePackage(System::SegmentPtr& stream, int32_t count);
    void DropHeldRecord();

    // The record taken for a package it would have made too large; sent first in the next one. Only
    // under packageLock_ (the send job, and Close or a new link dropping it).
    std::mutex packageLock_;
    std::optional<RPCModel> heldRecord_;

    std::shared_ptr<Share::QuillKernel> quill_ = std::make_shared<Share::QuillKernel>();
};

}  // namespace Net::Client
