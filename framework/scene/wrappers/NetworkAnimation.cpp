/*
 * Builds the member table of the legacy animation wrapper on the first call and hands out that
 * same instance afterwards. The rows are static members, so the stored pointers stay valid.
 */
#include "framework/scene/wrappers/NetworkAnimation.h"

namespace BuildComponent {

const MemberTable& NetworkAnimation::Members() {
    // A new row belongs at the place its id has in the rising order, or the table's constructor
    // throws. RemoveClip, id 39, has its argument in slot 40, which makes 41 the shortest cache
    // allowed.
    static const MemberTable table({&clip,
                                    &playAutomatically,
                                    &wrapMode,
                                    &animatePhysics,
                                    &cullingType,
                                    &Stop,
                                    &Rewind,
                                    &PlayDefault,
                                    &PlayDefaultWithMode,
                                    &Play,
                                    &CrossFade,
                                    &CrossFadeOver,
                                    &Blend,
                                    &BlendTowards,
                                    &CrossFadeQueued,
                                    &CrossFadeQueuedOver,
                                    &CrossFadeQueuedWithMode,
                                    &PlayQueued,
                                    &PlayQueuedWithMode,
                                    &RemoveClip},
                                   kCacheLength);
    return table;
}

}  // namespace BuildComponent
