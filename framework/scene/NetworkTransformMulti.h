#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "framework/scene/ChildTransform.h"
#include "framework/scene/NetworkTransformBase.h"

namespace Net::Component {

// A transform synchroniser for the root and a list of child transforms of the same object. The root
// is handled as by NetworkTransformBase; each child travels in Transform operations of its own to the
// same component, told apart by `index2` (n = the n-th child of `childs`, 0 = the root), with its own
// mode and flags, in local coordinates. Children follow by interpolation while the component's mode
// is Synchronized and snap on receipt when their own mode snaps; they have no periodic send.
//
// A copy of the component (a remote object made from a template) refers to the copy's own children:
// the place of each child below the original's object is kept and looked up again in the copy. Main
// thread only.
class NetworkTransformMulti : public NetworkTransformBase {
public:
    NetworkTransformMulti() = default;
    NetworkTransformMulti(const NetworkTransformMulti& other);

    void OnNetworkOperationHandler(const Share::Operation& opt) override;

    std::vector<ChildTransform> childs;

protected:
    void OnCreate() override;
    void OnStart() override;
    void FollowFrame() override;
    void CheckFrame() override;

private:
    // For a copy: each child's place below the original's object (sibling indexes from the top), or
    // none for a child that was not below it.
    std::vector<std::optional<std::vector<size_t>>> copiedChildPaths_;
};

}  // namespace Net::Component
