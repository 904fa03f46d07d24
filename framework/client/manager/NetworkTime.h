#pragma once

#include "framework/base/component/SingleCase.h"

namespace Net::Component {

// The send-rate gate of networked scene objects: after the per-frame work of a frame, CanSent is set
// when the engine time is later than `time` (which then moves CanSentTime on), and cleared otherwise, so
// it holds in at most one frame per CanSentTime. Synchronised variables and property checks go out only
// in frames that see it set. Main thread.
class NetworkTime : public SingleCase<NetworkTime> {
public:
    // Seconds between frames that may send (30 a second).
    float CanSentTime = 0.033333335f;
    // The engine time from which sending is allowed again.
    float time = 0;

    static bool CanSent() { return canSent_; }

protected:
    void OnLateFrame() override;
    void OnDestroy() override { canSent_ = false; }

private:
    inline static bool canSent_ = false;
};

}  // namespace Net::Component
