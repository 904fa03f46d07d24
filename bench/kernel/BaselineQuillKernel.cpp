/*
 * Queues outgoing packages, cuts them into frames and sends those frames again until the peer
 * acknowledges them, and hands finished incoming packages to the owner. Send only queues; each
 * Update cuts at most one package and then emits due frames through the onSender_ callback, as far
 * as the period's allowance goes. Time moves only in Update, so the owner must keep calling it.
 * Settings, Send, Update, Receive and Dispose share one recursive mutex, so the send callback runs
 * with it held and may call them again on the same thread.
 */
#include "bench/kernel/BaselineQuillKernel.h"

#include <algorithm>
#include <sstream>

#include <fmt/format.h>

#include "framework/base/logging/NDebug.h"
#include "framework/serialization/BufferPool.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Exceptions.h"

namespace Net::Share::Baseline {

using Lock = std::lock_guard<std::recursive_mutex>;

namespace {

// Runs before Put is entered, so a refused value throws and leaves the old setting in place. For
// an MTU of 0 the text reads "MTU must be at least 1."
template <class T>
T RequireAtLeast(T value, T least, const char* name) {
    if (value < least) {
        throw platform::ArgumentOutOfRangeException(name,
                                                    fmt::format("{0} must be at least {1}.", name, least));
    }
    return value;
}

}  // namespace

// Hands the buffers still held back to the pool.
BaselineQuillKernel::~BaselineQuillKernel() {
    ClearReceiving();
}

// ---- Settings ------------------------------------------------------------------------------------------

template <class T>
T BaselineQuillKernel::Get(const T& field) const {
    // The result is copied while the lock is held, so a handler cannot be replaced halfway through
    // being read.
    Lock lock(syncRoot_);
    return field;
}

template <class T>
void BaselineQuillKernel::Put(T& field, T value) {
    Lock lock(syncRoot_);
    field = std::move(value);
}

uint16_t BaselineQuillKernel::MTU() const {
    return Get(mtu_);
}
// Frames of no payload could never carry a package.
void BaselineQuillKernel::SetMTU(uint16_t value) {
    // Both ends need the same MTU, because InputFrame checks each frame's index and length against
    // its own value. Packages already cut keep their old frames.
    Put(mtu_, RequireAtLeast<uint16_t>(value, 1, "MTU"));
}
int32_t BaselineQuillKernel::RTO() const {
    return Get(rto_);
}
void BaselineQuillKernel::SetRTO(int32_t value) {
    // Zero or less makes a frame due again at the very next step; FastRetransmit treats it as no
    // delay.
    Put(rto_, value);
}
int32_t BaselineQuillKernel::MTPS() const {
    return Get(mtps_);
}
void BaselineQuillKernel::SetMTPS(int32_t value) {
    // Bytes allowed per period. Zero or less stops all sending, since AllowanceLeft then never
    // holds.
    Put(mtps_, value);
}
FlowControlMode BaselineQuillKernel::FlowControl() const {
    return Get(flowControl_);
}
void BaselineQuillKernel::SetFlowControl(FlowControlMode value) {
    // Takes effect when the next flow period starts, as only then is the frame allowance set from
    // the mode.
    Put(flowControl_, value);
}
BaselineQuillKernel::ProgressHandler BaselineQuillKernel::OnRevdProgress() const {
    return Get(onRevdProgress_);
}
void BaselineQuillKernel::SetOnRevdProgress(ProgressHandler handler) {
    Put(onRevdProgress_, std::move(handler));
}
BaselineQuillKernel::ProgressHandler BaselineQuillKernel::OnSendProgress() const {
    return Get(onSendProgress_);
}
void BaselineQuillKernel::SetOnSendProgress(ProgressHandler handler) {
    Put(onSendProgress_, std::move(handler));
}
BaselineQuillKernel::SendHandler BaselineQuillKernel::OnSender() const {
    return Get(onSender_);
}
void BaselineQuillKernel::SetOnSender(SendHandler handler) {
    Put(onSender_, std::move(handler));
}
BaselineQuillKernel::EndPoint BaselineQuillKernel::RemotePoint() const {
    return Get(remotePoint_);
}
void BaselineQuillKernel::SetRemotePoint(EndPoint point) {
    Put(remotePoint_, point);
}
int32_t BaselineQuillKernel::ProgressDataLen() const {
    return Get(progressDataLen_);
}
void BaselineQuillKernel::SetProgressDataLen(int32_t value) {
    Put(progressDataLen_, value);
}
int32_t BaselineQuillKernel::MaxPackageSize() const {
    return Get(maxPackageSize_);
}
void BaselineQuillKernel::SetMaxPackageSize(int32_t value) {
    Put(maxPackageSize_, RequireAtLeast<int32_t>(value, 1, "MaxPackageSize"));
}
int32_t BaselineQuillKernel::ReceiveWindow() const {
    return Get(receiveWindow_);
}
void BaselineQuillKernel::SetReceiveWindow(int32_t value) {
    Put(receiveWindow_, RequireAtLeast<int32_t>(value, 1, "ReceiveWindow"));
}
int64_t BaselineQuillKernel::MaxBufferedBytes() const {
    return Get(maxBufferedBytes_);
}
void BaselineQuillKernel::SetMaxBufferedBytes(int64_t value) {
    // With 0, only the next package to deliver gets a reassembly buffer.
    Put(maxBufferedBytes_, RequireAtLeast<int64_t>(value, 0, "MaxBufferedBytes"));
}

std::string BaselineQuillKernel::ToString() const {
    Lock lock(syncRoot_);
    if (!remotePoint_) return {};
    std::ostringstream text;
    text << *remotePoint_;
    return text.str();
}

// ---- Sending -------------------------------------------------------------------------------------------

bool BaselineQuillKernel::Send(System::ByteArray buffer) {
    Lock lock(syncRoot_);
    // An empty package has no frame, so the peer could never deliver it and every later package would
    // wait behind it for ever.
    if (!buffer || buffer->empty()) return false;
    // InputFrame applies the same kind of limit to the announced total, so the peer's limit should
    // be no smaller than this one.
    if (buffer->size() > static_cast<size_t>(maxPackageSize_)) {
        Event::NDebug::LogError(fmt::format("[{0}]可靠传输数据包过大({1}字节, 上限{2}字节), 已丢弃!",
                                            ToString(), buffer->size(), maxPackageSize_));
        return false;
    }
    // True means queued, not delivered.
    senderQueue_.push_back(std::move(buffer));
    return true;
}

// The caller holds the lock. At MTU 1300 a package of 3000 bytes is cut at 0, 1300 and 2600, the
// last frame carrying 400 bytes.
void BaselineQuillKernel::CheckNextSend() {
    if (senderQueue_.empty()) return;
    const System::ByteArray bytes = std::move(senderQueue_.front());
    senderQueue_.pop_front();
    const auto total = static_cast<uint32_t>(bytes->size());
    const uint32_t count = QuillFrame::FrameCount(total, mtu_);
    SendPackage package;
    package.frames.resize(count);
    package.remaining = count;
    for (uint32_t index = 0; index < count; ++index) {
        const uint64_t at = static_cast<uint64_t>(index) * mtu_;
        const auto length = static_cast<int32_t>(std::min<uint64_t>(mtu_, total - at));
        package.frames[index].buffer =
            QuillFrame::EncodeFrame(pushPackage_, index, total, bytes->data() + at, length);
    }
    // Appending the slot and raising pushPackage_ go together: Pending finds a package by its
    // distance from senderPackage_, so numbers must stay without gaps.
    senderDict_.push_back(std::move(package));
    ++pushPackage_;
}

BaselineQuillKernel::SendPackage* BaselineQuillKernel::Pending(uint32_t package) {
    // Unsigned on purpose: a number already passed wraps to a huge slot and is refused. With
    // senderPackage_ at 10, package 9 gives 4294967295. The distance also stays right when package
    // numbers wrap to 0.
    const uint32_t slot = package - senderPackage_;
    if (slot >= senderDict_.size()) return nullptr;
    SendPackage& pending = senderDict_[slot];
    return pending.remaining == 0 ? nullptr : &pending;
}

bool BaselineQuillKernel::AllowanceLeft() const {
    // The byte limit is tested before a frame is added, so the last frame may overshoot it: at
    // 1,048,000 of 1,048,576 bytes a 1300-byte frame still goes out.
    return currAck_ < ackNumber_ && currFlow_ < mtps_;
}

bool BaselineQuillKernel::FastRetransmit(uint32_t package) {
    SendPackage* pending = Pending(package);
    if (pending == nullptr) return false;
    const uint64_t resendAfter = rto_ > 0 ? static_cast<uint64_t>(rto_) : 0;
    for (size_t i = pending->firstPending; i < pending->frames.size() && AllowanceLeft(); ++i) {
        DataFrame& frame = pending->frames[i];
        // Acknowledged frames have given up their buffer, so they must be skipped before its size
        // is read below. A tick of 0 marks a frame never sent, which is due at once.
        if (frame.acked || tick_ < frame.tick) continue;
        // Sent at 5000 with an RTO of 1000, the frame is due again at 6000.
        frame.tick = tick_ + resendAfter;
        ++currAck_;
        currFlow_ += static_cast<int64_t>(frame.buffer->size());
        Emit(frame.buffer);
    }
    return true;
}

void BaselineQuillKernel::Emit(const System::ByteArray& bytes) {
    // Without a handler the frame is dropped here, though it has been counted and timed as sent.
    if (onSender_) onSender_(bytes);
}

void BaselineQuillKernel::Update() {
    Update(platform::Clock::Milliseconds());
}

void BaselineQuillKernel::Update(uint64_t nowMs) {
    Lock lock(syncRoot_);
    CheckNextSend();
    // A clock value lower than the last is ignored, so due times already set stay meaningful.
    tick_ = std::max(tick_, nowMs);
    // Both counters restart, so unused allowance does not carry over. Within a period each newly
    // acknowledged frame adds one: Normal starts with 1 frame, and its acknowledgement permits the
    // next.
    if (tick_ >= flowTick_) {
        flowTick_ = tick_ + PeriodMs;
        currFlow_ = 0;
        ackNumber_ = flowControl_ == FlowControlMode::Quick ? QuickFramesPerSecond : NormalFramesPerSecond;
        currAck_ = 0;
    }
    // Every pending package in number order, so that a new frame goes out at the first step with
    // allowance left, whatever holes acknowledged packages left before it.
    const auto count = static_cast<uint32_t>(senderDict_.size());
    const uint32_t first = senderPackage_;
    for (uint32_t i = 0; i < count && AllowanceLeft(); ++i) FastRetransmit(first + i);
}

int32_t BaselineQuillKernel::Receive(System::SegmentPtr& buffer) {
    Lock lock(syncRoot_);
    // Incoming packages are never empty, since InputFrame refuses a total of 0, so a result of 0
    // means nothing is waiting.
    if (revderQueue_.empty()) {
        buffer.reset();
        return 0;
    }
    // The buffer now belongs to the caller; ClearReceiving will no longer return it to the pool.
    buffer = std::move(revderQueue_.front());
    revderQueue_.pop_front();
    return buffer->Count();
}

void BaselineQuillKernel::Dispose() {
    Lock lock(syncRoot_);
    // Numbering restarts at 0 in both directions, so the peer must restart too. Settings,
    // handlers, the clock and the flow counters are kept.
    pushPackage_ = 0;
    senderPackage_ = 0;
    revderPackage_ = 0;
    senderQueue_.clear();
    senderDict_.clear();
    ClearReceiving();
    remotePoint_.reset();
}

void BaselineQuillKernel::ClearReceiving() {
    // Covers both unfinished packages and finished ones not yet taken by Receive. The byte count
    // is zeroed with them, or later packages would be refused for room nobody uses.
    for (auto& [number, package] : revderDict_) System::BufferPool::Push(package.revderBuffer);
    revderDict_.clear();
    for (auto& buffer : revderQueue_) System::BufferPool::Push(buffer);
    revderQueue_.clear();
    bufferedBytes_ = 0;
}

void BaselineQuillKernel::ReportProgress(const ProgressHandler& handler, uint32_t done, uint32_t of) {
    const float progress = of == 0 ? 100.0f : static_cast<float>(done) / static_cast<float>(of) * 100.0f;
    // The handler is called unchecked, so callers test it first. 3 of 4 frames report 75 as
    // Download; only 100 reports Complete.
    handler(RTProgress(progress, progress >= 100.0f ? RTState::Complete : RTState::Download));
}

}  // namespace Net::Share::Baseline
