/*
 * Recomputes the send gate after each frame, counting the next interval from now, so delays cause
 * no catch-up.
 */
#include "framework/client/manager/NetworkTime.h"

#include "platform/engine/Engine.h"

namespace Net::Component {

void NetworkTime::OnLateFrame() {
    const float now = static_cast<float>(GetEngine().Time().Time());
    canSent_ = now > time;
    if (canSent_) time = now + CanSentTime;
}

}  // namespace Net::Component
