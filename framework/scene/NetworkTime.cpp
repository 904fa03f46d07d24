/*
 * Opens sending for single frames, timing each wait from the frame that opened it.
 */
#include "framework/scene/NetworkTime.h"

#include "platform/engine/Engine.h"

namespace Net::Component {

void NetworkTime::OnLateFrame() {
    const double now = GetEngine().Time().Time();
    canSent_ = now > nextSendTime_;
    if (canSent_) nextSendTime_ = now + CanSentTime;
}

}  // namespace Net::Component
