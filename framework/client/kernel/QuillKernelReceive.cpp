// The receiving side of QuillKernel: frames, acknowledgements and resend requests from the peer.

#include <algorithm>
#include <cstring>

#include <fmt/format.h>

#include "framework/base/logging/NDebug.h"
#include "framework/client/kernel/QuillKernel.h"
#include "framework/serialization/BufferPool.h"

namespace Net::Share {

using Lock = std::lock_guard<std::recursive_mutex>;

bool QuillKernel::Input(const System::ByteArray& buffer, int32_t offset, int32_t count) {
    Lock lock(syncRoot_);
    QuillFrame::Header head;
    if (!QuillFrame::Parse(buffer, offset, count, head)) return Drop("数据不完整", head, true);
    switch (head.kind) {
        case QuillFrame::Frame:
            return InputFrame(buffer, head);
        case QuillFrame::Ack:
            InputAck(head);
            return true;
        case QuillFrame::DAck:
            FastRetransmit(head.package);
            return true;
        default:
            return Drop("未知帧类型", head, true);
    }
}

bool QuillKernel::InputFrame(const System::ByteArray& buffer, const QuillFrame::Header& head) {
    if (head.total == 0 || head.total > static_cast<uint32_t>(maxPackageSize_)) {
        return Drop("数据包总长超出上限", head, false);
    }
    const uint32_t frames = QuillFrame::FrameCount(head.total, mtu_);
    const uint64_t at = static_cast<uint64_t>(head.index) * mtu_;
    if (head.index >= frames ||
        static_cast<uint64_t>(head.payloadLength) != std::min<uint64_t>(mtu_, head.total - at)) {
        return Drop("帧序号或长度与数据包不符", head, true);
    }
    const uint32_t ahead = head.package - revderPackage_;
    if (static_cast<int32_t>(ahead) >= 0) {
        if (ahead >= static_cast<uint32_t>(receiveWindow_)) return Drop("超出接收窗口", head, false);
        auto found = revderDict_.find(head.package);
        if (found == revderDict_.end()) {
            // The next package to deliver always gets its buffer, so the channel cannot lock itself up.
            if (ahead != 0 && bufferedBytes_ + head.total > maxBufferedBytes_) {
                return Drop("重组缓存已满", head, false);
            }
            DataPackage package;
            package.revderBuffer = System::BufferPool::Take(static_cast<int32_t>(head.total));
            package.revderBuffer->SetCount(static_cast<int32_t>(head.total));
            package.total = head.total;
            package.mtu = mtu_;
            package.revderFrameEnd = frames;
            package.revderHash.assign(frames, 0);
            bufferedBytes_ += head.total;
            found = revderDict_.emplace(head.package, std::move(package)).first;
        } else if (found->second.total != head.total || found->second.mtu != mtu_) {
            return Drop("总长与该包先前的帧不符", head, true);
        }
        DataPackage& package = found->second;
        if (package.revderHash[head.index] == 0) {
            package.revderHash[head.index] = 1;
            ++package.revderHashCount;
            std::memcpy(package.revderBuffer->Buffer()->data() + at, buffer->data() + head.payloadOffset,
                        static_cast<size_t>(head.payloadLength));
            package.finish = package.revderHashCount == package.revderFrameEnd;
            Arrived(false);
        } else {
            Arrived(true);
        }
        DeliverInOrder(package.revderFrameEnd, package.revderHashCount);
    } else {
        Arrived(true);
        LogOld(head);
    }
    // Also for a package already delivered: its sender lost our first acknowledgement.
    Emit(QuillFrame::EncodeAck(head.package, head.index, head.total));
    // A frame received twice means an acknowledgement was lost (or the link copies datagrams): for a
    // while each acknowledgement also carries the one before it again, so that one lost acknowledgement
    // no longer costs the peer a resend.
    const QuillFrame::Header previous = lastAck_;
    if (tick_ < repeatAcksUntil_ && hasLastAck_ &&
        (previous.package != head.package || previous.index != head.index)) {
        Emit(QuillFrame::EncodeAck(previous.package, previous.index, previous.total));
    }
    lastAck_ = head;
    hasLastAck_ = true;
    return true;
}

void QuillKernel::DeliverInOrder(uint32_t arrivingFrames, uint32_t arrivingStored) {
    for (;;) {
        auto next = revderDict_.find(revderPackage_);
        if (next == revderDict_.end()) return;
        if (tick_ >= progressTick_) {
            progressTick_ = tick_ + PeriodMs;
            // The size test counts whole frames: frame count x MTU, not the total.
            if (static_cast<int64_t>(arrivingFrames) * mtu_ >= progressDataLen_ && onRevdProgress_) {
                ReportProgress(onRevdProgress_, arrivingStored, arrivingFrames);
            }
        }
        if (!next->second.finish) return;
        bufferedBytes_ -= next->second.total;
        revderQueue_.push_back(std::move(next->second.revderBuffer));
        revderDict_.erase(next);
        ++revderPackage_;
    }
}

void QuillKernel::InputAck(const QuillFrame::Header& head) {
    uint32_t left = 0;
    if (SendPackage* pending = Pending(head.package)) {
        if (head.index >= pending->frames.size()) {
            Drop("确认的帧序号超出数据包", head, true);
        } else if (pending->frames[head.index].sends == 0) {
            // No peer can have a frame never sent: the acknowledgement is from an earlier conversation
            // (or made up), and taking it would leave the frame unsent for good.
            Drop("确认的帧尚未发送", head, false);
        } else if (DataFrame& frame = pending->frames[head.index]; !frame.acked) {
            --pending->remaining;
            Acknowledged(frame);
            while (pending->firstPending < pending->frames.size() &&
                   pending->frames[pending->firstPending].acked) {
                ++pending->firstPending;
            }
        }
        left = pending->remaining;
        if (left == 0) {
            sendBacklog_ -= pending->total;
            pending->frames = {};
            while (!senderDict_.empty() && senderDict_.front().remaining == 0) {
                senderDict_.pop_front();
                ++senderPackage_;
            }
        }
    }
    if (tick_ >= progressTick_) {
        progressTick_ = tick_ + PeriodMs;
        if (static_cast<int64_t>(head.total) >= progressDataLen_ && onSendProgress_) {
            const uint32_t frames = QuillFrame::FrameCount(head.total, mtu_);
            ReportProgress(onSendProgress_, frames - std::min(left, frames), frames);
        }
    }
    FastRetransmit(senderPackage_);
}

// A few frames arriving twice may be needless resends; when they were a share of what arrived in the
// last period, acknowledgements are being lost.
void QuillKernel::Arrived(bool twice) {
    if (tick_ >= arrivalPeriodEnd_) {
        if (arrivedTwice_ >= 2 && arrivedTwice_ * RepeatAcksAtShare >= arrivedFrames_) {
            repeatAcksUntil_ = tick_ + RepeatAcksMs;
        }
        arrivalPeriodEnd_ = tick_ + PeriodMs;
        arrivedFrames_ = 0;
        arrivedTwice_ = 0;
    }
    ++arrivedFrames_;
    arrivedTwice_ += twice;
}

// Most are late copies of frames whose acknowledgement was lost; a steady stream of them means the peer
// numbers its packages from an older start than this kernel (one side renewed its kernel, the other not).
void QuillKernel::LogOld(const QuillFrame::Header& head) {
    ++oldSinceLog_;
    if (tick_ < nextOldLog_) return;
    nextOldLog_ = tick_ + PeriodMs;
    Event::NDebug::Log(
        fmt::format("[{0}]可靠传输帧属于已交付的数据包(包{1}, 下一个应交付包{2}), 已确认并丢弃, "
                    "自上次报告起共{3}帧",
                    ToString(), head.package, revderPackage_, oldSinceLog_));
    oldSinceLog_ = 0;
}

bool QuillKernel::Drop(std::string_view reason, const QuillFrame::Header& head, bool malformed) {
    ++dropsSinceLog_;
    if (tick_ >= nextDropLog_) {
        nextDropLog_ = tick_ + PeriodMs;
        const std::string line =
            fmt::format("[{0}]可靠传输帧已丢弃: {1} (类型{2} 包{3} 帧{4} 总长{5}), 自上次报告起共丢弃{6}帧",
                        ToString(), reason, head.kind, head.package, head.index, head.total, dropsSinceLog_);
        if (malformed) {
            Event::NDebug::LogError(line);
        } else {
            Event::NDebug::LogWarning(line);
        }
        dropsSinceLog_ = 0;
    }
    return false;
}

}  // namespace Net::Share
