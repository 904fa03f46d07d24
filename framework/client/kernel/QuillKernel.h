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

namespace Net::Share {

// The reliable-UDP kernel: numbers each package handed to Send, cuts it into frames of at most MTU
// payload bytes, sends every frame through OnSender until it is acknowledged, and releases received
// packages strictly in package order through Receive.
//
// Sending is paced by a window of frames in flight: it starts at NormalInitialWindow or
// QuickInitialWindow by flow mode, grows by one frame per acknowledged frame up to twice what MTPS carries
// in one round trip (MaxWindow at most), and in Normal flow shrinks by a quarter at most once per round
// trip when frames are lost (a quarter, not a half: on the links this kernel serves most loss is noise,
// not a full queue). MTPS bounds the bytes sent per second, resends included. A frame is sent again
// when two frames sent after it have been acknowledged and it is older than a hold-off of 1.15 to 2
// smoothed round trips (raised by needless resends, lowered by needed ones); or when its time-out
// passes, which follows a round-trip estimate (srtt + 4 rttvar, never below the hold-off; the RTO setting
// until the first round trip is measured) and doubles with each time-out until a frame sent once is
// acknowledged. A package is cut only when the window has room for its frames and the peer's receive
// window for its number, so what is cut goes out soon. Acknowledgements are one per frame, as the peer
// expects; after a period in which frames arrived twice (acknowledgements are being lost) each also
// repeats the one before it for a while.
//
// Packages handed to Send count against MaxSendBytes until all their frames are acknowledged: a Send
// past it is refused with an error line, so a producer faster than the link meets a bound, not a
// growing queue.
//
// It owns no socket and reads no clock: Update takes the time from its argument (or the installed
// platform clock), and all output goes to OnSender, so it runs the same under a test's manual clock as on
// the wire. Time is kept in 64-bit milliseconds, so nothing stops when a 32-bit counter would wrap;
// package numbers are compared as 32-bit serial numbers.
//
// What a peer can make it hold is bounded: a package larger than MaxPackageSize, a package more than
// ReceiveWindow ahead of the next one to deliver, or a new reassembly buffer that would take the buffered
// bytes past MaxBufferedBytes (the next package to deliver is always admitted) is dropped unacknowledged,
// so its sender resends it later. Malformed datagrams are dropped too; drops are logged at most once per
// second with their count. A frame of a package already delivered is acknowledged again (its sender lost
// the first acknowledgement) and logged, at most once per second, as old.
//
// Every operation holds SyncRoot (re-entrant) for its whole run, so any thread may call any of them.
// OnSender and the progress callbacks run under it, on the calling thread; they may hand the kernel new
// packages (Send) but must not call its Input, Update, Receive or Dispose, nor wait for another thread
// that does. Finished packages waiting for Receive are the owner's and do not count as buffered bytes.
class QuillKernel final : public IQuill {
public:
    static constexpr uint16_t DefaultMTU = 1300;
    static constexpr int32_t DefaultRTO = 1000;
    static constexpr int32_t DefaultMTPS = 1048576;
    static constexpr int32_t DefaultProgressDataLen = 65535;
    static constexpr int32_t DefaultMaxPackageSize = 16 * 1024 * 1024;
    static constexpr int32_t DefaultReceiveWindow = 1024;
    static constexpr int64_t DefaultMaxBufferedBytes = 64 * 1024 * 1024;
    static constexpr int64_t DefaultMaxSendBytes = 64 * 1024 * 1024;
    // The window of frames in flight: where each flow mode starts, and the least it shrinks to.
    static constexpr double NormalInitialWindow = 16;
    static constexpr double QuickInitialWindow = 128;
    static constexpr double MinWindow = 4;
    // Frames in flight at most, whatever MTPS and MTU allow: every acknowledgement looks through them.
    static constexpr double MaxWindow = 4096;
    // Normal flow keeps this share of its window after a loss.
    static constexpr double LossWindowShare = 0.75;
    // Acknowledgements of frames sent later that mark an unacknowledged frame overtaken.
    static constexpr uint16_t FastResendSkips = 2;
    // Bounds of the measured time-out, and of a backed-off one.
    static constexpr uint64_t MinRtoMs = 20;
    static constexpr uint64_t MaxRtoMs = 10000;
    static constexpr uint32_t MaxBackoff = 64;
    // An overtaken frame counts as lost this many smoothed round trips after its sending, between these
    // bounds; each needless resend raises it, each needed one lowers it.
    static constexpr double MinHoldFactor = 1.15;
    static constexpr double InitialHoldFactor = 1.5;
    static constexpr double MaxHoldFactor = 2;
    static constexpr double HoldFactorRise = 0.03;
    static constexpr double HoldFactorFall = 0.05;
    // For how long after a period in which frames arrived twice (two at least, and one in
    // RepeatAcksAtShare of the frames of that period) each acknowledgement also repeats the one before it.
    static constexpr uint64_t RepeatAcksMs = 2000;
    static constexpr uint32_t RepeatAcksAtShare = 100;
    // Length of a flow period, of the gap between progress reports and between drop log lines.
    static constexpr uint64_t PeriodMs = 1000;

    QuillKernel() = default;
    ~QuillKernel() override;
    QuillKernel(const QuillKernel&) = delete;
    QuillKernel& operator=(const QuillKernel&) = delete;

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
    // Most bytes of packages handed to Send and not yet all acknowledged (at least 1).
    int64_t MaxSendBytes() const;
    void SetMaxSendBytes(int64_t value);

    // What the sender holds: bytes of packages handed to Send and not yet all acknowledged.
    int64_t SendBacklog() const;
    // Bytes of reassembly buffers held for packages not yet deliverable.
    int64_t BufferedBytes() const;
    // The window in frames, and the time-out a frame sent now would get (ms).
    double Window() const;
    uint64_t CurrentRto() const;

    // True while the kernel holds so much that one more package of MaxPackageSize might not fit under
    // MaxSendBytes (never while it holds nothing): owners that ask before taking records from their queues
    // then leave them there, under their own bounds, instead of handing over a package Send would refuse.
    bool HasSend() override;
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

private:
    // One outgoing frame: its bytes, built once, when it was last sent and when it is due again.
    struct DataFrame {
        System::ByteArray buffer;
        uint64_t tick = 0;
        uint64_t sentAt = 0;
        // Order of its last sending among all frames sent: acknowledgements of later ones mark it lost.
        uint64_t sendOrder = 0;
        uint16_t sends = 0;
        uint16_t skips = 0;
        // When an overtaken frame counts as lost (0: not overtaken yet).
        uint64_t lostAt = 0;
        bool acked = false;
    };
    // The frames of one outgoing package not yet all acknowledged.
    struct SendPackage {
        std::vector<DataFrame> frames;
        uint32_t remaining = 0;
        uint32_t total = 0;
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
    void SendDue(SendPackage& package, bool newFrames);
    void Transmit(DataFrame& frame);
    bool BytesLeft() const;
    double WindowCap() const;
    void Acknowledged(DataFrame& frame);
    void ResendSkipped(uint64_t sendOrder);
    void Lost(bool timeout);
    uint64_t LossHoldoff() const;
    void ResetSending();
    bool InputFrame(const System::ByteArray& buffer, const QuillFrame::Header& head);
    void DeliverInOrder(uint32_t arrivingFrames, uint32_t arrivingStored);
    void InputAck(const QuillFrame::Header& head);
    void LogOld(const QuillFrame::Header& head);
    void Arrived(bool twice);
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
    int64_t maxSendBytes_ = DefaultMaxSendBytes;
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
    QuillFrame::Header lastAck_;
    bool hasLastAck_ = false;
    uint64_t repeatAcksUntil_ = 0;
    uint64_t arrivalPeriodEnd_ = 0;
    uint32_t arrivedFrames_ = 0;
    uint32_t arrivedTwice_ = 0;
    int64_t sendBacklog_ = 0;
    // Frames sent and not yet acknowledged, and frames cut and never sent.
    uint32_t inFlight_ = 0;
    uint32_t unsent_ = 0;
    double window_ = NormalInitialWindow;
    bool windowSet_ = false;
    uint64_t sendOrder_ = 0;
    uint64_t lastShrink_ = 0;
    // Round-trip estimate (ms), valid once a frame sent once has been acknowledged.
    bool hasRtt_ = false;
    double srtt_ = 0;
    double rttvar_ = 0;
    double rttMin_ = 0;
    double holdFactor_ = InitialHoldFactor;
    uint32_t backoff_ = 1;
    uint64_t backoffAt_ = 0;
    // Earliest time a sent frame is due again; the step skips its walk before it when nothing else moved.
    uint64_t nextDue_ = 0;

    uint64_t tick_ = 0;
    uint64_t flowTick_ = 0;
    int64_t currFlow_ = 0;
    uint64_t progressTick_ = 0;

    uint64_t nextDropLog_ = 0;
    uint32_t dropsSinceLog_ = 0;
    uint64_t nextOldLog_ = 0;
    uint32_t oldSinceLog_ = 0;
};

}  // namespace Net::Share
