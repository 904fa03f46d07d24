#include "framework/client/kernel/QuillKernel.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include <fmt/format.h>

#include "framework/base/logging/NDebug.h"
#include "framework/serialization/BufferPool.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Exceptions.h"

namespace Net::Share {

using Lock = std::lock_guard<std::recursive_mutex>;

namespace {

template <class T>
T RequireAtLeast(T value, T least, const char* name) {
    if (value < least) {
        throw platform::ArgumentOutOfRangeException(name,
                                                    fmt::format("{0} must be at least {1}.", name, least));
    }
    return value;
}

}  // namespace

QuillKernel::~QuillKernel() {
    ClearReceiving();
}

// ---- Settings ------------------------------------------------------------------------------------------

template <class T>
T QuillKernel::Get(const T& field) const {
    Lock lock(syncRoot_);
    return field;
}

template <class T>
void QuillKernel::Put(T& field, T value) {
    Lock lock(syncRoot_);
    field = std::move(value);
}

uint16_t QuillKernel::MTU() const {
    return Get(mtu_);
}
// Frames of no payload could never carry a package.
void QuillKernel::SetMTU(uint16_t value) {
    Put(mtu_, RequireAtLeast<uint16_t>(value, 1, "MTU"));
}
int32_t QuillKernel::RTO() const {
    return Get(rto_);
}
void QuillKernel::SetRTO(int32_t value) {
    Put(rto_, value);
}
int32_t QuillKernel::MTPS() const {
    return Get(mtps_);
}
void QuillKernel::SetMTPS(int32_t value) {
    Put(mtps_, value);
}
FlowControlMode QuillKernel::FlowControl() const {
    return Get(flowControl_);
}
void QuillKernel::SetFlowControl(FlowControlMode value) {
    Put(flowControl_, value);
}
QuillKernel::ProgressHandler QuillKernel::OnRevdProgress() const {
    return Get(onRevdProgress_);
}
void QuillKernel::SetOnRevdProgress(ProgressHandler handler) {
    Put(onRevdProgress_, std::move(handler));
}
QuillKernel::ProgressHandler QuillKernel::OnSendProgress() const {
    return Get(onSendProgress_);
}
void QuillKernel::SetOnSendProgress(ProgressHandler handler) {
    Put(onSendProgress_, std::move(handler));
}
QuillKernel::SendHandler QuillKernel::OnSender() const {
    return Get(onSender_);
}
void QuillKernel::SetOnSender(SendHandler handler) {
    Put(onSender_, std::move(handler));
}
QuillKernel::EndPoint QuillKernel::RemotePoint() const {
    return Get(remotePoint_);
}
void QuillKernel::SetRemotePoint(EndPoint point) {
    Put(remotePoint_, point);
}
int32_t QuillKernel::ProgressDataLen() const {
    return Get(progressDataLen_);
}
void QuillKernel::SetProgressDataLen(int32_t value) {
    Put(progressDataLen_, value);
}
int32_t QuillKernel::MaxPackageSize() const {
    return Get(maxPackageSize_);
}
void QuillKernel::SetMaxPackageSize(int32_t value) {
    Put(maxPackageSize_, RequireAtLeast<int32_t>(value, 1, "MaxPackageSize"));
}
int32_t QuillKernel::ReceiveWindow() const {
    return Get(receiveWindow_);
}
void QuillKernel::SetReceiveWindow(int32_t value) {
    Put(receiveWindow_, RequireAtLeast<int32_t>(value, 1, "ReceiveWindow"));
}
int64_t QuillKernel::MaxBufferedBytes() const {
    return Get(maxBufferedBytes_);
}
void QuillKernel::SetMaxBufferedBytes(int64_t value) {
    Put(maxBufferedBytes_, RequireAtLeast<int64_t>(value, 0, "MaxBufferedBytes"));
}
int64_t QuillKernel::MaxSendBytes() const {
    return Get(maxSendBytes_);
}
void QuillKernel::SetMaxSendBytes(int64_t value) {
    Put(maxSendBytes_, RequireAtLeast<int64_t>(value, 1, "MaxSendBytes"));
}
int64_t QuillKernel::SendBacklog() const {
    return Get(sendBacklog_);
}
int64_t QuillKernel::BufferedBytes() const {
    return Get(bufferedBytes_);
}
double QuillKernel::Window() const {
    return Get(window_);
}

std::string QuillKernel::ToString() const {
    Lock lock(syncRoot_);
    if (!remotePoint_) return {};
    std::ostringstream text;
    text << *remotePoint_;
    return text.str();
}

// ---- Sending -------------------------------------------------------------------------------------------

bool QuillKernel::Send(System::ByteArray buffer) {
    Lock lock(syncRoot_);
    // An empty package has no frame, so the peer could never deliver it and every later package would
    // wait behind it for ever.
    if (!buffer || buffer->empty()) return false;
    if (buffer->size() > static_cast<size_t>(maxPackageSize_)) {
        Event::NDebug::LogError(fmt::format("[{0}]可靠传输数据包过大({1}字节, 上限{2}字节), 已丢弃!",
                                            ToString(), buffer->size(), maxPackageSize_));
        return false;
    }
    const auto size = static_cast<int64_t>(buffer->size());
    if (sendBacklog_ + size > maxSendBytes_) {
        Event::NDebug::LogError(
            fmt::format("[{0}]可靠传输发送缓存已满(未确认{1}字节, 上限{2}字节), 数据包({3}字节)未发送!",
                        ToString(), sendBacklog_, maxSendBytes_, size));
        return false;
    }
    sendBacklog_ += size;
    senderQueue_.push_back(std::move(buffer));
    return true;
}

bool QuillKernel::HasSend() {
    Lock lock(syncRoot_);
    return sendBacklog_ > 0 && sendBacklog_ + maxPackageSize_ > maxSendBytes_;
}

void QuillKernel::CheckNextSend() {
    const auto total = static_cast<uint32_t>(senderQueue_.front()->size());
    const System::ByteArray bytes = std::move(senderQueue_.front());
    senderQueue_.pop_front();
    const uint32_t count = QuillFrame::FrameCount(total, mtu_);
    SendPackage package;
    package.frames.resize(count);
    package.remaining = count;
    package.total = total;
    for (uint32_t index = 0; index < count; ++index) {
        const uint64_t at = static_cast<uint64_t>(index) * mtu_;
        const auto length = static_cast<int32_t>(std::min<uint64_t>(mtu_, total - at));
        package.frames[index].buffer =
            QuillFrame::EncodeFrame(pushPackage_, index, total, bytes->data() + at, length);
    }
    unsent_ += count;
    senderDict_.push_back(std::move(package));
    ++pushPackage_;
}

QuillKernel::SendPackage* QuillKernel::Pending(uint32_t package) {
    const uint32_t slot = package - senderPackage_;
    if (slot >= senderDict_.size()) return nullptr;
    SendPackage& pending = senderDict_[slot];
    return pending.remaining == 0 ? nullptr : &pending;
}

bool QuillKernel::BytesLeft() const {
    return currFlow_ < mtps_;
}

uint64_t QuillKernel::CurrentRto() const {
    Lock lock(syncRoot_);
    double base = rto_ > 0 ? static_cast<double>(rto_) : 0;
    if (hasRtt_) {
        // Never before an overtaken frame would count as lost: the time-out is for frames nothing
        // overtakes.
        base = std::clamp(std::max(srtt_ + 4 * rttvar_, holdFactor_ * srtt_ + 2),
                          static_cast<double>(MinRtoMs), static_cast<double>(MaxRtoMs));
    }
    return std::min<uint64_t>(static_cast<uint64_t>(base) * backoff_, MaxRtoMs);
}

// Twice the frames MTPS carries in one round trip: enough to keep the link full while acknowledgements
// are on their way, without bursts beyond what the rate allows anyway.
double QuillKernel::WindowCap() const {
    const double rtt = hasRtt_ ? srtt_ : std::max(rto_, 1);
    const double perTrip = static_cast<double>(mtps_) * rtt / 1000.0 / static_cast<double>(mtu_);
    const double initial = flowControl_ == FlowControlMode::Quick ? QuickInitialWindow : NormalInitialWindow;
    return std::min(std::max({2 * perTrip, initial, MinWindow}), MaxWindow);
}

// How old an overtaken frame must be before it is taken as lost: a frame younger than the usual round
// trip may only be late.
uint64_t QuillKernel::LossHoldoff() const {
    // Before a round trip is measured nothing tells late from lost: the time-out decides.
    return hasRtt_ ? static_cast<uint64_t>(std::ceil(holdFactor_ * srtt_)) : MaxRtoMs * MaxBackoff;
}

void QuillKernel::Transmit(DataFrame& frame) {
    if (frame.sends == 0) {
        --unsent_;
        ++inFlight_;
    }
    if (frame.sends < UINT16_MAX) ++frame.sends;
    frame.sentAt = tick_;
    frame.sendOrder = ++sendOrder_;
    frame.skips = 0;
    frame.lostAt = 0;
    frame.tick = tick_ + CurrentRto();
    nextDue_ = std::min(nextDue_, frame.tick);
    currFlow_ += static_cast<int64_t>(frame.buffer->size());
    Emit(frame.buffer);
}

// Sends the package's frames that are due again and, with `newFrames`, those never sent while the window
// has room; MTPS bounds both.
void QuillKernel::SendDue(SendPackage& package, bool newFrames) {
    for (size_t i = package.firstPending; i < package.frames.size() && BytesLeft(); ++i) {
        DataFrame& frame = package.frames[i];
        if (frame.acked) continue;
        if (frame.sends == 0) {
            if (!newFrames || inFlight_ >= window_) return;
            Transmit(frame);
        } else if (tick_ >= frame.tick) {
            // Only a frame that had the present time-out backs it off further.
            Lost(frame.sentAt >= backoffAt_);
            Transmit(frame);
        } else if (frame.lostAt != 0 && tick_ >= frame.lostAt) {
            Lost(false);
            Transmit(frame);
        } else {
            nextDue_ =
                std::min(nextDue_, frame.lostAt != 0 ? std::min(frame.tick, frame.lostAt) : frame.tick);
        }
    }
}

bool QuillKernel::FastRetransmit(uint32_t package) {
    SendPackage* pending = Pending(package);
    if (pending == nullptr) return false;
    SendDue(*pending, false);
    return true;
}

// A frame was lost: a time-out backs the time-out off until a frame sent once is acknowledged, and in
// Normal flow the window gives up a quarter, at most once per round trip.
void QuillKernel::Lost(bool timeout) {
    if (timeout) {
        backoff_ = std::min(backoff_ * 2, MaxBackoff);
        backoffAt_ = tick_;
    }
    if (flowControl_ != FlowControlMode::Normal) return;
    const auto trip = static_cast<uint64_t>(hasRtt_ ? srtt_ : std::max(rto_, 1));
    if (lastShrink_ != 0 && tick_ < lastShrink_ + trip) return;
    lastShrink_ = std::max<uint64_t>(tick_, 1);
    // Time-outs in a row mean the link is gone, not noisy: start again small.
    window_ = backoff_ >= 8 ? MinWindow : std::max(window_ * LossWindowShare, MinWindow);
}

// A frame sent at least once (InputAck refuses the others) is acknowledged.
void QuillKernel::Acknowledged(DataFrame& frame) {
    --inFlight_;
    if (frame.sends >= 2 && hasRtt_) {
        // An acknowledgement sooner than half the shortest round trip after the resend answers an
        // earlier sending: the resend was needless, so wait longer before the next.
        if (static_cast<double>(tick_ - frame.sentAt) * 2 < rttMin_) {
            holdFactor_ = std::min(holdFactor_ + HoldFactorRise, MaxHoldFactor);
        } else {
            holdFactor_ = std::max(holdFactor_ - HoldFactorFall, MinHoldFactor);
        }
    }
    if (frame.sends == 1) {
        // Only a frame sent once times the round trip: the acknowledgement of a resent one could
        // answer either sending.
        const auto sample = static_cast<double>(tick_ - frame.sentAt);
        if (!hasRtt_) {
            srtt_ = sample;
            rttvar_ = sample / 2;
            rttMin_ = sample;
            hasRtt_ = true;
        } else {
            rttvar_ = 0.75 * rttvar_ + 0.25 * std::abs(srtt_ - sample);
            srtt_ = 0.875 * srtt_ + 0.125 * sample;
            // The shortest recent round trip, rising slowly toward the average.
            rttMin_ = std::min(sample, rttMin_ + (srtt_ - rttMin_) / 64);
        }
        backoff_ = 1;
    }
    window_ = std::min(window_ + 1, std::max(WindowCap(), window_));
    const uint64_t order = frame.sendOrder;
    frame.acked = true;
    frame.buffer.reset();
    ResendSkipped(order);
}

// Every frame still unacknowledged that was sent before one just acknowledged has been overtaken; the
// second time it is marked, and it counts as lost once older than the hold-off (sent again then).
void QuillKernel::ResendSkipped(uint64_t sendOrder) {
    for (SendPackage& package : senderDict_) {
        for (size_t i = package.firstPending; i < package.frames.size(); ++i) {
            DataFrame& frame = package.frames[i];
            // New frames go out in order: from the first never sent on, none has been sent.
            if (frame.sends == 0) return;
            if (frame.acked || frame.sendOrder >= sendOrder) continue;
            if (frame.lostAt != 0 || ++frame.skips < FastResendSkips) continue;
            frame.lostAt = std::max<uint64_t>(frame.sentAt + LossHoldoff(), 1);
            if (tick_ < frame.lostAt || !BytesLeft()) {
                nextDue_ = std::min(nextDue_, frame.lostAt);
                continue;
            }
            Lost(false);
            Transmit(frame);
        }
    }
}

void QuillKernel::Emit(const System::ByteArray& bytes) {
    if (onSender_) onSender_(bytes);
}

void QuillKernel::Update() {
    Update(platform::Clock::Milliseconds());
}

void QuillKernel::Update(uint64_t nowMs) {
    Lock lock(syncRoot_);
    tick_ = std::max(tick_, nowMs);
    if (!windowSet_) {
        window_ = flowControl_ == FlowControlMode::Quick ? QuickInitialWindow : NormalInitialWindow;
        windowSet_ = true;
    }
    if (tick_ >= flowTick_) {
        flowTick_ = tick_ + PeriodMs;
        currFlow_ = 0;
    }
    // Cut as many packages as the window has room for, within the peer's receive window (it refuses
    // packages further ahead of the one it delivers next).
    while (!senderQueue_.empty() && inFlight_ + unsent_ < window_ &&
           pushPackage_ - senderPackage_ < static_cast<uint32_t>(receiveWindow_)) {
        CheckNextSend();
    }
    const bool newRoom = unsent_ > 0 && inFlight_ < window_;
    if (!newRoom && tick_ < nextDue_) return;
    nextDue_ = UINT64_MAX;
    // Every pending package in number order: resends first come where their package is, new frames go
    // out while the window has room.
    for (SendPackage& package : senderDict_) {
        if (!BytesLeft()) {
            nextDue_ = tick_;
            break;
        }
        if (package.remaining != 0) SendDue(package, true);
    }
}
int32_t QuillKernel::Receive(System::SegmentPtr& buffer) {
    Lock lock(syncRoot_);
    if (revderQueue_.empty()) {
        buffer.reset();
        return 0;
    }
    buffer = std::move(revderQueue_.front());
    revderQueue_.pop_front();
    return buffer->Count();
}

void QuillKernel::Dispose() {
    Lock lock(syncRoot_);
    pushPackage_ = 0;
    senderPackage_ = 0;
    revderPackage_ = 0;
    senderQueue_.clear();
    senderDict_.clear();
    ResetSending();
    ClearReceiving();
    remotePoint_.reset();
}

// A new link may take another path: its round trip and window are learnt again.
void QuillKernel::ResetSending() {
    sendBacklog_ = 0;
    inFlight_ = 0;
    unsent_ = 0;
    windowSet_ = false;
    lastShrink_ = 0;
    hasRtt_ = false;
    holdFactor_ = InitialHoldFactor;
    srtt_ = 0;
    rttvar_ = 0;
    backoff_ = 1;
    backoffAt_ = 0;
    nextDue_ = 0;
}

void QuillKernel::ClearReceiving() {
    for (auto& [number, package] : revderDict_) System::BufferPool::Push(package.revderBuffer);
    revderDict_.clear();
    for (auto& buffer : revderQueue_) System::BufferPool::Push(buffer);
    revderQueue_.clear();
    bufferedBytes_ = 0;
    // A repeat of the last acknowledgement would name a frame of the old numbering to a peer that starts
    // again from 0.
    hasLastAck_ = false;
    repeatAcksUntil_ = 0;
    arrivalPeriodEnd_ = 0;
    arrivedFrames_ = 0;
    arrivedTwice_ = 0;
}

void QuillKernel::ReportProgress(const ProgressHandler& handler, uint32_t done, uint32_t of) {
    const float progress = of == 0 ? 100.0f : static_cast<float>(done) / static_cast<float>(of) * 100.0f;
    handler(RTProgress(progress, progress >= 100.0f ? RTState::Complete : RTState::Download));
}

}  // namespace Net::Share
