#pragma once

#include <cstdint>

#include "framework/base/math/Quaternion.h"
#include "framework/base/math/Vector3.h"
#include "framework/scene/NetworkBehaviour.h"
#include "framework/scene/SyncMode.h"
#include "framework/scene/TransformSync.h"

namespace Net::Component {

// Keeps the pose of a networked object's root transform (world position, world rotation, local scale)
// in step across the peers of a scene with Transform operations. A local object works in its authored
// `syncMode`; a remote copy takes SynchronizedAll or Synchronized from the mode its sender puts in
// `cmd1`, at creation or with its first operation. A sending mode checks `rate` times a second and
// sends on a change beyond the tolerances, or once per `fixedSendTime` with `fixedSync`; a received
// operation holds the copy's own checks off for `interval`. A Synchronized copy never sends and moves
// `lerpSpeed` of the remaining way each frame. The owner (a local object) takes no received pose unless
// its mode is Synchronized; a received pose that is not finite is logged and dropped, and a pose that is
// not finite is never sent. Times are engine frame time in seconds. Main thread.
class NetworkTransformBase : public NetworkBehaviour {
public:
    void SetNetworkPosition(const Net::Vector3& value) { netPosition = value; }
    void SetNetworkRotation(const Net::Quaternion& value) { netRotation = value; }
    void SetNetworkPositionAndRotation(const Net::Vector3& newPosition, const Net::Quaternion& newRotation) {
        netPosition = newPosition;
        netRotation = newRotation;
    }

    void OnNetworkObjectInit(int32_t identity) override;
    // A remote copy takes its mode from a creating Transform operation, then snaps to the pose the
    // creating operation carries, whatever its command (the zero pose for other commands).
    void OnNetworkObjectCreate(const Share::Operation& opt) override;
    void OnNetworkOperationHandler(const Share::Operation& opt) override;

    // World position, rotation and local scale last sent or applied.
    Net::Vector3 position;
    Net::Quaternion rotation;
    Net::Vector3 localScale;
    SyncMode syncMode = SyncMode::Local;
    bool syncPosition = true;
    bool syncRotation = true;
    bool syncScale = false;
    SyncMode currMode = SyncMode::None;
    double sendTime = 0;
    float interval = 0.5f;
    // Latest received world position, rotation and local scale.
    Net::Vector3 netPosition;
    Net::Quaternion netRotation;
    Net::Vector3 netLocalScale;
    float rate = 30;
    float lerpSpeed = 0.3f;
    bool fixedSync = true;
    float fixedSendTime = 1.0f;
    double fixedTime = 0;

protected:
    void OnFrame() override;
    // The NetworkBehaviour destroy step; then an owner in a snapping mode sends Destroy for its object
    // while connected (a copy sends none).
    void OnDestroy() override;

    virtual void Check();
    virtual void StartSyncTransformState();
    // One interpolation step toward the received pose.
    virtual void SyncTransform();
    // Snap to the received pose; the last-sent values follow, so a snap is no local change.
    virtual void SyncControlTransform();

    // What a frame does in a following mode and at a due check; subclasses add their children.
    virtual void FollowFrame() { SyncTransform(); }
    virtual void CheckFrame() { Check(); }

    // Whether `opt` is a Transform operation of another client, with a sender mode that is one and a
    // finite pose, that this component takes (an owner only while it follows); an operation from the
    // wire that names no mode or carries a non-finite value is logged and dropped.
    bool AcceptsOperation(const Share::Operation& opt);
    // Whether the pose fields of `opt` are finite; logs the operation as dropped when they are not.
    static bool CarriesFinitePose(const Share::Operation& opt);
    // Whether `cmd1` names a mode; logs the operation as dropped when it does not.
    static bool NamesSenderMode(const Share::Operation& opt);
    // Records the root pose of `opt` and applies it as the current mode asks (or takes a mode).
    void ApplyRootOperation(const Share::Operation& opt);
    // Addressing of this component's operations; child 0 is the root.
    TransformSync::Address AddressOf(int32_t child) const;

    double FrameTime() const;
    ISceneClient* Client() const;
    bool HasIdentity() const;
    void HoldOffChecks() { sendTime = FrameTime() + interval; }
    TransformSync::PoseFlags Flags() const { return {syncPosition, syncRotation, syncScale}; }

private:
    void TakeReceivedPose(const Share::Operation& opt);
};

// The transform synchroniser placed on objects.
class NetworkTransform : public NetworkTransformBase {};

}  // namespace Net::Component
