/*
 * Builds the scene object's shared member table once; BroadcastMessage at 21 keeps its name
 * argument in 22, the last slot.
 */
#include "framework/scene/wrappers/NetworkSceneObject.h"

namespace BuildComponent {

const MemberTable& NetworkSceneObject::Members() {
    static const MemberTable table(
        {&layer, &isStatic, &tag, &name, &hideFlags, &GetComponent, &SendMessageUpwardsWith, &SendMessageWith,
         &BroadcastMessageWith, &SendMessageUpwards, &SendMessage, &BroadcastMessage},
        kCacheLength);
    return table;
}

}  // namespace BuildComponent
