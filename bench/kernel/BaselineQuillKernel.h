#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "framework/client/kernel/IQuill.h"
#include "framework/client/kernel/QuillFrame.h"

namespace Net::Share::Baseline {

// The reliable-UDP kernel as it was before its sender learnt round trips, early resends and a window of
// frames in flight: a per-second allowance of frames (1 in Normal flow, 100 in Quick) that only
// acknowledgements refill, a fixed RTO, one package cut per Update and an unbounded send queue. Kept
// unchanged (SendBacklog added, for measuring) so that the benchmark sets the kernel against it in one
// run; nothing else builds it.
class BaselineQuillKernel final : public IQuill {
public:
    static constexpr uint16_t DefaultMTU = 1300;
    static constexpr int32_t DefaultRTO = 1000;
    static constexpr int32_t DefaultMTPS = 1048576;
    static constexpr int32_t DefaultProgressDataLen = 65535;
    static constexpr int32_t DefaultMaxPackageSize = 16 * 1024 * 1024;
    static constexpr int32_t DefaultReceiveWindow = 1024;
    static constexpr int64_t DefaultMaxBufferedBytes = 64 * 1024 * 1024;
    // Frames allowed at the start of each second by flow mode.
    static constexpr int32_t NormalFramesPerSecond = 1;
    static constexpr int32_t QuickFramesPerSecond = 100;
    // Length of a flow period, of the gap between progress reports and between drop log lines.
    static constexpr uint64_t PeriodMs = 1000;

    BaselineQuillKernel() = default;
    ~BaselineQuillKernel() override;
    BaselineQuillKernel(const BaselineQuillKernel&) = delete;
    BaselineQuillKernel& operator=(const BaselineQuillKernel&) = delete;

    uint16_t MTU() const override;
    void SetMTU(uint16_t value) override;
    int32_t RTO() const override;
    void SetRTO(int32_t value) override;
    int32_t MTPS() const override;
    void SetMTPS(int32_t value) override;
    FlowControlMode FlowControl() const override;
    void SetFlowControl(FlowControlMode value) override;
    ProgressHandler OnRevdProgress() const override;
    void SetOnRevdProgress(ProgressHandler handler) override;
    ProgressHandler OnSendProgress() const override;
    void SetOnSendProgress(ProgressHandler handler) override;
    SendHandler OnSender() const override;
    void SetOnSender(SendHandler handler) override;
    EndPoint RemotePoint() const override;
    void SetRemotePoint(EndPoint point) override;
    // Smallest package size (bytes) for which progress is reported.
    int32_t ProgressDataLen() const;
    void SetProgressDataLen(int32_t value);
    // Largest package accepted in either direction (at least 1).
    int32_t MaxPackageSize() const;
    void SetMaxPackageSize(int32_t value);
    // How many packages from the next one to deliver may be received (at least 1).
    int32_t ReceiveWindow() const;
    void SetReceiveWindow(int32_t value);
    // Most bytes of reassembly buffers held for packages not yet deliverable.
    int64_t MaxBufferedBytes() const;
    void SetMaxBufferedBytes(int64_t value);

    // Always false: the owner never waits for the kernel before handing it more.
    bool HasSend() override { return false; }
    using IQuill::Input;
    bool Input(const System::ByteArray& buffer, int32_t offset, int32_t count) override;
    void Update() override;
    // One step at `nowMs` (monotonic milliseconds); the time never goes back between calls.
    void Update(uint64_t nowMs);
    bool Send(System::ByteArray buffer) override;
    int32_t Receive(System::SegmentPtr& buffer) override;
    void Dispose() override;
    // The text of RemotePoint, empty without one.
    std::string ToString() const;

    std::recursive_mutex& SyncRoot() const { return syncRoot_; }
    // Bytes of packages queued or with frames not yet acknowledged.
    int64_t SendBacklog() const {
        std::lock_guard<std::recursive_mutex> lock(syncRoot_);
        int64_t bytes = 0;
        for (const auto& queued : senderQueue_) bytes += static_cast<int64_t>(queued->size());
        for (const auto& package : senderDict_) {
            for (const auto& frame : package.frames) bytes += frame.buffer ? frame.buffer->size() : 0;
        }
        return bytes;
    }
    int64_t BufferedBytes() const {
        std::lock_guard<std::recursive_mutex> lock(syncRoot_);
        return bufferedBytes_;
    }

private:
    // One outgoing frame: its bytes, built once, and when it is next due (0: at once).
    struct DataFrame {
        System::ByteArray buffer;
        uint64_t tick = 0;
        bool acked = false;
    };
    // The frames of one outgoing package not yet all acknowledged.
    struct SendPackage {
        std::vector<DataFrame> frames;
        uint32_t remaining = 0;
        // Frames before this one are all acknowledged.
        size_t firstPending = 0;
    };
    // One incoming package being reassembled.
    struct DataPackage {
        System::SegmentPtr revderBuffer;
        uint32_t total = 0;
        uint16_t mtu = 0;
        uint32_t revderFrameEnd = 0;
        std::vector<uint8_t> revderHash;
        uint32_t revderHashCount = 0;
        bool finish = false;
    };

    template <class T>
    T Get(const T& field) const;
    template <class T>
    void Put(T& field, T value);
    void CheckNextSend();
    SendPackage* Pending(uint32_t package);
    bool FastRetransmit(uint32_t package);
    bool AllowanceLeft() const;
    bool InputFrame(const System::ByteArray& buffer, const QuillFrame::Header& head);
    void DeliverInOrder(uint32_t arrivingFrames, uint32_t arrivingStored);
    void InputAck(const QuillFrame::Header& head);
    void Emit(const System::ByteArray& bytes);
    void ReportProgress(const ProgressHandler& handler, uint32_t done, uint32_t of);
    bool Drop(std::string_view reason, const QuillFrame::Header& head, bool malformed);
    void ClearReceiving();

    mutable std::recursive_mutex syncRoot_;

    uint16_t mtu_ = DefaultMTU;
    int32_t rto_ = DefaultRTO;
    int32_t mtps_ = DefaultMTPS;
    FlowControlMode flowControl_ = FlowControlMode::Normal;
    int32_t progressDataLen_ = DefaultProgressDataLen;
    int32_t maxPackageSize_ = DefaultMaxPackageSize;
    int32_t receiveWindow_ = DefaultReceiveWindow;
    int64_t maxBufferedBytes_ = DefaultMaxBufferedBytes;
    SendHandler onSender_;
    ProgressHandler onSendProgress_;
    ProgressHandler onRevdProgress_;
    EndPoint remotePoint_;

    uint32_t pushPackage_ = 0;
    uint32_t senderPackage_ = 0;
    uint32_t revderPackage_ = 0;
    std::deque<System::ByteArray> senderQueue_;
    // Slot i holds package senderPackage_ + i; slots of acknowledged packages stay until the front moves.
    std::deque<SendPackage> senderDict_;
    std::unordered_map<uint32_t, DataPackage> revderDict_;
    std::deque<System::SegmentPtr> revderQueue_;
    int64_t bufferedBytes_ = 0;

    uint64_t tick_ = 0;
    uint64_t flowTick_ = 0;
    int64_t currFlow_ = 0;
    int32_t ackNumber_ = 1;
    int32_t currAck_ = 0;
    uint64_t progressTick_ = 0;

    uint64_t nextDropLog_ = 0;
    uint32_t dropsSinceLog_ = 0;
};

}  // namespace Net::Share::Baseline
