/*
 * Sends a root transform's pose to the other peers and applies the poses they send, with currMode
 * choosing the direction. Outgoing, OnFrame reaches Check at the set rate; Check compares the
 * transform with the last-sent fields, stores the new pose there and has StartSyncTransformState
 * build an operation from them. Incoming, an operation that passes AcceptsOperation is recorded in
 * the net fields, then snapped to at once or approached frame by frame in SyncTransform. Both
 * directions share sendTime, which a received operation moves on to delay the checks.
 */
#include "framework/scene/NetworkTransformBase.h"

#include <fmt/format.h>

#include "framework/scene/Command.h"
#include "framework/scene/ISceneClient.h"
#include "framework/scene/NetworkObject.h"
#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"

namespace Net::Component {

void NetworkTransformBase::OnNetworkObjectInit(int32_t identity) {
    (void)identity;
    // currMode begins as None, in which OnFrame does nothing; taking the authored mode is what
    // starts the checks or the following.
    currMode = syncMode;
}

void NetworkTransformBase::OnNetworkObjectCreate(const Share::Operation& opt) {
    // Both tests come before any field is written, so a refused operation leaves the mode and the
    // pose as they were.
    if (!CarriesFinitePose(opt)) return;
    if (opt.cmd == Command::Transform) {
        if (!NamesSenderMode(opt)) return;
        currMode = ModeAdoptedFrom(static_cast<SyncMode>(opt.cmd1));
    }
    TakeReceivedPose(opt);
    SyncControlTransform();
}

void NetworkTransformBase::OnNetworkOperationHandler(const Share::Operation& opt) {
    if (!AcceptsOperation(opt)) return;
    // Each accepted operation restarts the hold: with the default interval of 0.5, one taken at
    // 10.0 puts the next check after 10.5.
    HoldOffChecks();
    ApplyRootOperation(opt);
}

bool NetworkTransformBase::AcceptsOperation(const Share::Operation& opt) {
    if (opt.cmd != Command::Transform) return false;
    ISceneClient* client = Client();
    // Skipping operations that bear this client's own uid keeps a pose it sent earlier from
    // pulling the object back.
    if (client != nullptr && opt.uid == client->UID()) return false;
    // The owner never takes its pose from a copy (copies that snap send theirs once a second); only an
    // owner that is set to follow does.
    if (IsLocal() && currMode != SyncMode::Synchronized) return false;
    return NamesSenderMode(opt) && CarriesFinitePose(opt);
}

bool NetworkTransformBase::CarriesFinitePose(const Share::Operation& opt) {
    if (TransformSync::IsFinite(opt)) return true;
    platform::Console::Log(fmt::format("identity:{0} 的变换操作含有非有限数值, 操作已忽略.", opt.identity));
    return false;
}

bool NetworkTransformBase::NamesSenderMode(const Share::Operation& opt) {
    if (IsSyncMode(opt.cmd1)) return true;
    platform::Console::Log(
        fmt::format("identity:{0} 的变换操作同步模式{1}无效, 操作已忽略.", opt.identity, opt.cmd1));
    return false;
}

void NetworkTransformBase::ApplyRootOperation(const Share::Operation& opt) {
    // The pose is recorded first because the snap reads the net fields. In Synchronized mode this
    // is all that happens here; OnFrame then closes the distance.
    TakeReceivedPose(opt);
    if (SnapsToReceived(currMode)) {
        SyncControlTransform();
    } else if (currMode == SyncMode::None) {
        // The mode is taken now; the pose is applied from the next operation or frame on.
        currMode = ModeAdoptedFrom(static_cast<SyncMode>(opt.cmd1));
    }
}

void NetworkTransformBase::TakeReceivedPose(const Share::Operation& opt) {
    netPosition = opt.position;
    netRotation = opt.rotation;
    netLocalScale = opt.direction;
}

void NetworkTransformBase::OnFrame() {
    if (!HasIdentity() || currMode == SyncMode::None) return;
    // Following stands outside the rate test, so the copy moves in every frame and not just at due
    // checks.
    if (currMode == SyncMode::Synchronized) {
        FollowFrame();
        return;
    }
    const double now = FrameTime();
    if (now > sendTime) {
        CheckFrame();
        // The wait counts from this frame, so the real rate can fall below the set one. At 50
        // frames a second and rate 30, a check at 0 is followed by one at 0.04, which gives 25 a
        // second.
        sendTime = now + 1.0f / rate;
    }
}

void NetworkTransformBase::Check() {
    const platform::Transform& transform = GetTransform();
    const platform::Vector3 nowPosition = transform.Position();
    const platform::Quaternion nowRotation = transform.Rotation();
    const platform::Vector3 nowScale = transform.LocalScale();
    // A pose that is not finite is nothing a peer would take: it is not sent, and not taken as sent.
    if (!TransformSync::IsFinite(nowPosition, nowRotation, nowScale)) return;
    const double now = FrameTime();
    const bool changed =
        TransformSync::Differs(nowPosition, nowRotation, nowScale, {position, rotation, localScale}) ||
        (fixedSync && now > fixedTime);
    // Returning here leaves the last-sent pose alone, so drifts too small to count add up over
    // several checks until they pass the tolerance.
    if (!changed) return;
    // These fields must be set before StartSyncTransformState, which sends them and does not read
    // the transform again.
    position = nowPosition;
    rotation = nowRotation;
    localScale = nowScale;
    // A send for either reason restarts the fixed wait: after a change sent at 10.0 with the
    // default of 1.0, an unmoved object is sent again at the first check past 11.0.
    fixedTime = now + fixedSendTime;
    StartSyncTransformState();
}

void NetworkTransformBase::StartSyncTransformState() {
    ISceneClient* client = Client();
    if (client == nullptr) return;
    client->AddOperation(
        TransformSync::MakeOperation(AddressOf(0), currMode, {position, rotation, localScale}, Flags()));
}

void NetworkTransformBase::SyncTransform() {
    // The fraction applies per frame, so the pace depends on the frame rate: with lerpSpeed 0.3,
    // 0.3 of the way is covered after one frame and 0.51 after two. Scale is not blended but set
    // at once.
    platform::Transform& transform = GetTransform();
    if (syncPosition)
        transform.SetPosition(TransformSync::StepToward(transform.Position(), netPosition, lerpSpeed));
    if (syncRotation && !TransformSync::IsExactIdentity(netRotation)) {
        transform.SetRotation(TransformSync::StepToward(transform.Rotation(), netRotation, lerpSpeed));
    }
    if (syncScale) transform.SetLocalScale(netLocalScale);
}

void NetworkTransformBase::SyncControlTransform() {
    platform::Transform& transform = GetTransform();
    if (syncPosition) {
        position = netPosition;
        transform.SetPosition(netPosition);
    }
    // Unlike SyncTransform, a snap applies an identity rotation too.
    if (syncRotation) {
        rotation = netRotation;
        transform.SetRotation(netRotation);
    }
    if (syncScale) {
        localScale = netLocalScale;
        transform.SetLocalScale(netLocalScale);
    }
}

void NetworkTransformBase::OnDestroy() {
    NetworkBehaviour::OnDestroy();
    // Only the owner destroys the object for everyone; a copy going away is this client's own affair.
    if (!IsLocal()) return;
    ISceneClient* client = Client();
    // HasIdentity also rules out a null NetObj(), which the next line dereferences.
    if (client == nullptr || !SnapsToReceived(currMode) || !HasIdentity() || !client->Connected()) return;
    client->AddOperation(Share::Operation(Command::Destroy, NetObj()->Identity()));
}

TransformSync::Address NetworkTransformBase::AddressOf(int32_t child) const {
    const NetworkObject* object = NetObj();
    const ISceneClient* client = Client();
    TransformSync::Address address;
    // The fallback of -1 is the value HasIdentity treats as no identity.
    address.identity = object != nullptr ? object->Identity() : -1;
    address.uid = client != nullptr ? client->UID() : 0;
    address.index = object != nullptr ? object->registerObjectIndex : 0;
    address.index1 = NetComponentID();
    address.index2 = child;
    return address;
}

double NetworkTransformBase::FrameTime() const {
    return GetEngine().Time().Time();
}

ISceneClient* NetworkTransformBase::Client() const {
    const NetworkObject* object = NetObj();
    return object != nullptr ? object->FindClient() : nullptr;
}

bool NetworkTransformBase::HasIdentity() const {
    const NetworkObject* object = NetObj();
    return object != nullptr && object->Identity() != -1;
}

}  // namespace Net::Component
