#include "framework/scene/NetworkTransformMulti.h"

#include <algorithm>
#include <optional>

#include <fmt/format.h>

#include "framework/scene/ISceneClient.h"
#include "framework/scene/NetworkObject.h"
#include "platform/engine/Console.h"

namespace Net::Component {

namespace {

// The sibling indexes that lead from `top` down to `object`, or none when it is not below `top`.
std::optional<std::vector<size_t>> PathBelow(const platform::SceneObject& top,
                                             const platform::SceneObject* object) {
    std::vector<size_t> path;
    for (; object != nullptr && object != &top; object = object->Parent())
        path.push_back(object->SiblingIndex());
    if (object == nullptr) return std::nullopt;
    std::reverse(path.begin(), path.end());
    return path;
}

platform::SceneObject* Follow(platform::SceneObject& top, const std::vector<size_t>& path) {
    platform::SceneObject* at = &top;
    for (size_t index : path) {
        if (index >= at->ChildCount()) return nullptr;
        at = &at->Child(index);
    }
    return at;
}

}  // namespace

NetworkTransformMulti::NetworkTransformMulti(const NetworkTransformMulti& other)
    : NetworkTransformBase(other), childs(other.childs) {
    for (const ChildTransform& child : childs) {
        copiedChildPaths_.push_back(PathBelow(other.GetSceneObject(), child.transform.Get()));
    }
}

void NetworkTransformMulti::OnCreate() {
    // The copy's hierarchy is complete once its creation steps run. A child that was not below the
    // original keeps its reference as authored.
    for (size_t i = 0; i < copiedChildPaths_.size() && i < childs.size(); ++i) {
        if (copiedChildPaths_[i]) childs[i].transform = Follow(GetSceneObject(), *copiedChildPaths_[i]);
    }
    copiedChildPaths_.clear();
}

void NetworkTransformMulti::OnStart() {
    NetworkTransformBase::OnStart();
    for (size_t i = 0; i < childs.size(); ++i) childs[i].Init(static_cast<int32_t>(i + 1));
}

void NetworkTransformMulti::OnNetworkOperationHandler(const Share::Operation& opt) {
    if (!AcceptsOperation(opt)) return;
    if (opt.index2 < 0 || static_cast<size_t>(opt.index2) > childs.size()) {
        platform::Console::Log(
            fmt::format("identity:{0} 的变换操作子节点编号{1}无效, 操作已忽略.", opt.identity, opt.index2));
        return;
    }
    HoldOffChecks();
    if (opt.index2 == 0) {
        ApplyRootOperation(opt);
        return;
    }
    // A child keeps its own mode, and the component's mode is left as it is.
    ChildTransform& child = childs[static_cast<size_t>(opt.index2) - 1];
    child.TakeReceivedPose(opt);
    if (SnapsToReceived(child.mode)) child.SyncControlTransform();
}

void NetworkTransformMulti::FollowFrame() {
    SyncTransform();
    for (ChildTransform& child : childs) child.SyncTransform();
}

void NetworkTransformMulti::CheckFrame() {
    Check();
    ISceneClient* client = Client();
    const NetworkObject* object = NetObj();
    if (client == nullptr || object == nullptr) return;
    for (ChildTransform& child : childs) child.Check(*client, AddressOf(child.identity));
}

}  // namespace Net::Component
