// The receiving side of BaselineQuillKernel: frames, acknowledgements and resend requests from the peer.

#include <algorithm>
#include <cstring>

#include <fmt/format.h>

#include "bench/kernel/BaselineQuillKernel.h"
#include "framework/base/logging/NDebug.h"
#include "framework/serialization/BufferPool.h"

namespace Net::Share::Baseline {

using Lock = std::lock_guard<std::recursive_mutex>;

// False means the frame was dropped. Acknowledgements and resend requests return true even when
// they name a package no longer pending.
bool BaselineQuillKernel::Input(const System::ByteArray& buffer, int32_t offset, int32_t count) {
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
            // A resend request does not override the RTO: frames sent too recently, or beyond the
            // allowance, still wait.
            FastRetransmit(head.package);
            return true;
        default:
            return Drop("未知帧类型", head, true);
    }
}

bool BaselineQuillKernel::InputFrame(const System::ByteArray& buffer, const QuillFrame::Header& head) {
    // Checked before any buffer is taken, so a header alone cannot claim more memory than the
    // limit.
    if (head.total == 0 || head.total > static_cast<uint32_t>(maxPackageSize_)) {
        return Drop("数据包总长超出上限", head, false);
    }
    const uint32_t frames = QuillFrame::FrameCount(head.total, mtu_);
    const uint64_t at = static_cast<uint64_t>(head.index) * mtu_;
    // The index is tested first, so that total - at cannot wrap below zero. For 3000 bytes at MTU
    // 1300, frame 2 must carry exactly 400 bytes and frame 3 is refused.
    if (head.index >= frames ||
        static_cast<uint64_t>(head.payloadLength) != std::min<uint64_t>(mtu_, head.total - at)) {
        return Drop("帧序号或长度与数据包不符", head, true);
    }
    const uint32_t ahead = head.package - revderPackage_;
    // Read as signed, the distance tells old from new even across the wrap of package numbers.
    // With revderPackage_ at 5, package 3 gives -2: it was delivered already and is only
    // acknowledged again.
    if (static_cast<int32_t>(ahead) >= 0) {
        // A window of 1024 admits distances 0 to 1023. Dropped frames get no acknowledgement, so
        // the sender tries them again.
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
            // The whole package is charged at its first frame, and DeliverInOrder gives the same
            // amount back.
            bufferedBytes_ += head.total;
            found = revderDict_.emplace(head.package, std::move(package)).first;
        } else if (found->second.total != head.total || found->second.mtu != mtu_) {
            // The buffer offsets and the frame count were fixed by the first frame, so a frame
            // with another total or MTU cannot be placed.
            return Drop("总长与该包先前的帧不符", head, true);
        }
        DataPackage& package = found->second;
        // A repeated frame must not be counted twice, or the package would look finished with a
        // hole in it.
        if (package.revderHash[head.index] == 0) {
            package.revderHash[head.index] = 1;
            ++package.revderHashCount;
            std::memcpy(package.revderBuffer->Buffer()->data() + at, buffer->data() + head.payloadOffset,
                        static_cast<size_t>(head.payloadLength));
            package.finish = package.revderHashCount == package.revderFrameEnd;
        }
        // The counts go by value because delivery may erase the package they come from.
        DeliverInOrder(package.revderFrameEnd, package.revderHashCount);
    }
    // Also for a package already delivered: its sender lost our first acknowledgement.
    Emit(QuillFrame::EncodeAck(head.package, head.index, head.total));
    return true;
}

// One arrival can release several packages: if 6 and 7 are finished and 5 completes, all three
// move to revderQueue_ in order. The loop stops at the first missing or unfinished number.
void BaselineQuillKernel::DeliverInOrder(uint32_t arrivingFrames, uint32_t arrivingStored) {
    for (;;) {
        auto next = revderDict_.find(revderPackage_);
        if (next == revderDict_.end()) return;
        if (tick_ >= progressTick_) {
            // This timer is shared with the sending side, and it is restarted even when the
            // package is too small to report.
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

void BaselineQuillKernel::InputAck(const QuillFrame::Header& head) {
    uint32_t left = 0;
    if (SendPackage* pending = Pending(head.package)) {
        if (head.index >= pending->frames.size()) {
            Drop("确认的帧序号超出数据包", head, true);
        } else if (DataFrame& frame = pending->frames[head.index]; !frame.acked) {
            frame.acked = true;
            // The bytes are no longer needed; FastRetransmit skips the frame by its acked flag.
            frame.buffer.reset();
            --pending->remaining;
            // Only the first acknowledgement of a frame gets here, so repeats cannot inflate the
            // allowance.
            ++ackNumber_;
            // If frames 0 and 2 are acknowledged first, this stands at 1; when frame 1 follows, it
            // jumps to 3.
            while (pending->firstPending < pending->frames.size() &&
                   pending->frames[pending->firstPending].acked) {
                ++pending->firstPending;
            }
        }
        // Copied now, because the pops below may destroy the slot that pending points to.
        left = pending->remaining;
        if (left == 0) {
            pending->frames = {};
            // A package finished out of turn keeps its emptied slot, so later ones keep their
            // place. If 8 finishes before 7, both leave when 7 does and senderPackage_ becomes 9.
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
            // The frame count comes from the peer's total and the current MTU, so left is capped
            // to keep the subtraction from wrapping. A package no longer pending has left at 0 and
            // reports as complete.
            ReportProgress(onSendProgress_, frames - std::min(left, frames), frames);
        }
    }
    // Spends the allowance just gained on the oldest package at once, without waiting for the next
    // Update.
    FastRetransmit(senderPackage_);
}

bool BaselineQuillKernel::Drop(std::string_view reason, const QuillFrame::Header& head, bool malformed) {
    ++dropsSinceLog_;
    // At most one line per period. The first drop is logged as 1; 40 more in the next second stay
    // silent, and the one after that reports 41.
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
    // Always false, so that callers can return the result directly.
    return false;
}

}  // namespace Net::Share::Baseline
