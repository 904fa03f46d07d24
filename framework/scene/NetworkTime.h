#pragma once

#include "framework/base/component/SingleCase.h"

namespace Net::Component {

// Drives the send tick: after the per-frame work of a frame, CanSent is set when the frame time has
// passed the next send time (which then moves CanSentTime on), and cleared otherwise. Synchronised
// variables and property checks go out only in frames that see it set. Main thread.
class NetworkTime : public SingleCase<NetworkTime> {
public:
    static constexpr float CanSentTime = 0.033333335f;

    static bool CanSent() { return canSent_; }

protected:
    void OnLateFrame() override;
    void OnDestroy() override { canSent_ = false; }

private:
    inline static bool canSent_ = false;
    double nextSendTime_ = 0;
};

}  // namespace Net::Component
