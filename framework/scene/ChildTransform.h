#pragma once

#include <cstdint>
#include <string>

#include "framework/base/math/Quaternion.h"
#include "framework/base/math/Vector3.h"
#include "framework/scene/SyncMode.h"
#include "framework/scene/TransformSync.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"

namespace Net::Component {

class ISceneClient;

// One child transform of a NetworkTransformMulti, synchronised in local coordinates (relative to its
// parent) with its own mode and flags. Its number (array index + 1) is the `index2` of its Transform
// operations. A plain record owned by its component. Main thread.
struct ChildTransform {
    // Authored label; not used by the code.
    std::string name;
    // The scene object whose transform is synchronised; empty (or destroyed) leaves the child idle.
    platform::Handle<platform::SceneObject> transform;
    // Local position, rotation and scale last sent.
    Net::Vector3 position;
    Net::Quaternion rotation;
    Net::Vector3 localScale;
    // Sent in `cmd1`; decides whether a receiver snaps.
    SyncMode mode = SyncMode::Control;
    bool syncPosition = true;
    bool syncRotation = true;
    bool syncScale = false;
    int32_t identity = -1;
    // Latest received local position, rotation and scale.
    Net::Vector3 netPosition;
    Net::Quaternion netRotation;
    Net::Vector3 netLocalScale;

    // Interpolation factor of a following child, whatever its component's lerpSpeed.
    static constexpr float kFollowFactor = 0.3f;

    // Takes the child's number and its current local pose as the last sent.
    void Init(int32_t number);
    // Sends the local pose through `client` when it moved beyond the tolerances and is finite (no
    // periodic send), under `address` (the object, its template, the component and this child's number).
    void Check(ISceneClient& client, const TransformSync::Address& address);
    void SyncTransform();
    // Sets the received pose; the last-sent values stay, so a checking copy sends the new pose on.
    void SyncControlTransform();
    void TakeReceivedPose(const Share::Operation& opt);

private:
    platform::Transform* Target() const;
    TransformSync::PoseFlags Flags() const { return {syncPosition, syncRotation, syncScale}; }
};

}  // namespace Net::Component
