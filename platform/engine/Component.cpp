/*
 * Reaches the transform, engine and name through the owning scene object, so each of these throws
 * while the component is unattached.
 */
#include "platform/engine/Component.h"

#include "platform/engine/SceneGraph.h"
#include "platform/engine/SceneObject.h"
#include "platform/runtime/Exceptions.h"

namespace platform {

SceneObject& Component::GetSceneObject() const {
    if (owner_ == nullptr) throw NullReferenceException("The component is not attached to a scene object.");
    return *owner_;
}

Transform& Component::GetTransform() const {
    return GetSceneObject().GetTransform();
}

Engine& Component::GetEngine() const {
    return GetSceneObject().GetEngine();
}

const std::string& Component::Name() const {
    return GetSceneObject().Name();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // The flag is stored first; an unattached or destroyed component keeps it without the scene
    // graph being told.
    if (owner_ != nullptr && !IsDestroyed()) owner_->graph_->RefreshComponent(*this);
}

}  // namespace platform
