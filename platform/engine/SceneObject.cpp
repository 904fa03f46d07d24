/*
 * Implements the tree side of a scene object: its place among parents and siblings, whether it is
 * active, and searches below it. Changes that affect components are passed to the SceneGraph: the
 * object updates its own state or link first, then calls Refresh so that enable and disable steps
 * follow. Searches and walks pass over destroyed objects, which can stay in memory for a while.
 */
#include "platform/engine/SceneObject.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/engine/SceneGraph.h"
#include "platform/runtime/Exceptions.h"

namespace platform {

SceneObject::SceneObject(SceneGraph& graph, std::string name)
    : graph_(&graph), name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() = default;

Engine& SceneObject::GetEngine() const {
    return graph_->GetEngine();
}

// Looks at the object and each ancestor, so one inactive or dying parent makes everything below it
// inactive.
bool SceneObject::ActiveInHierarchy() const {
    for (const SceneObject* object = this; object != nullptr; object = object->parent_) {
        if (!object->activeSelf_ || object->tearingDown_ || object->IsDestroyed()) return false;
    }
    return true;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active || IsDestroyed()) return;
    activeSelf_ = active;
    graph_->Refresh(*this);
}

SceneObject& SceneObject::Root() {
    SceneObject* object = this;
    while (object->parent_ != nullptr) object = object->parent_;
    return *object;
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorld) {
    if (parent == parent_ || IsDestroyed()) return;
    // Checked before anything is changed. The climb starts at the new parent itself, which also
    // catches an object being made its own parent.
    for (const SceneObject* up = parent; up != nullptr; up = up->parent_) {
        if (up == this)
            throw InvalidOperationException(
                "A scene object cannot become a child of itself or of its descendants.");
    }
    // Read while the old parent still applies; after Reparent the same calls would work from the
    // new one.
    const Vector3 position = transform_.Position();
    const Quaternion rotation = transform_.Rotation();
    const Vector3 scale = transform_.LossyScale();
    graph_->Reparent(*this, parent);
    if (keepWorld) {
        transform_.SetPosition(position);
        transform_.SetRotation(rotation);
        const Vector3 parentScale = parent ? parent->transform_.LossyScale() : Vector3::One();
        // A world scale of 6 under a parent scale of 2 gives a local scale of 3. A parent axis of
        // 0 gives 0, avoiding a division by zero.
        auto divide = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
        transform_.SetLocalScale(
            {divide(scale.x, parentScale.x), divide(scale.y, parentScale.y), divide(scale.z, parentScale.z)});
    }
    // The new ancestors may differ in activity. Done last, so that enable and disable steps see
    // the final position.
    graph_->Refresh(*this);
}

SceneObject& SceneObject::Child(size_t index) const {
    if (index >= children_.size()) {
        throw IndexOutOfRangeException(fmt::format("Child index {} is out of range; '{}' has {} children.",
                                                   index, name_, children_.size()));
    }
    return *children_[index];
}

SceneObject* SceneObject::FindChild(std::string_view path) const {
    const SceneObject* current = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty parts are skipped, so "A//B" is read as "A/B". A path with no names at all ends
        // where it began and gives null.
        if (part.empty()) continue;
        const SceneObject* next = nullptr;
        for (const SceneObject* child : current->children_) {
            // Follows the first live child of that name and does not come back to try a later one.
            if (child->name_ == part && !child->IsDestroyed()) {
                next = child;
                break;
            }
        }
        if (next == nullptr) return nullptr;
        current = next;
    }
    return current == this ? nullptr : const_cast<SceneObject*>(current);
}

size_t SceneObject::SiblingIndex() const {
    if (parent_ == nullptr) return 0;
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<size_t>(it - parent_->children_.begin());
}

void SceneObject::SetSiblingIndex(size_t index) {
    if (parent_ == nullptr) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    // The index counts the siblings left after removal: moving a to 1 in [a, b, c] leaves [b, c]
    // and then gives [b, a, c]. Larger values are clamped to the end, which SetAsLastSibling uses.
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(std::min(index, siblings.size())), this);
}

void SceneObject::SetAsLastSibling() {
    SetSiblingIndex(SIZE_MAX);
}
void SceneObject::SetAsFirstSibling() {
    SetSiblingIndex(0);
}

bool SceneObject::IsKeptAcrossLoads() const {
    const SceneObject* object = this;
    while (object->parent_ != nullptr) object = object->parent_;
    return object->keptRoot_;
}

std::vector<Component*> SceneObject::Components() const {
    std::vector<Component*> result;
    for (const auto& slot : components_) {
        if (!slot.component->IsDestroyed()) result.push_back(slot.component.get());
    }
    return result;
}

// False means that the visitor asked to stop, and it is handed up through each level to end the
// whole walk. A skipped subtree returns true, so its siblings are still visited.
bool SceneObject::Walk(bool includeInactive, const std::function<bool(const SceneObject&)>& visit) const {
    if (IsDestroyed() || tearingDown_) return true;
    if (!includeInactive && !ActiveInHierarchy()) return true;
    if (!visit(*this)) return false;
    for (size_t i = 0; i < children_.size(); ++i) {
        if (!children_[i]->Walk(includeInactive, visit)) return false;
    }
    return true;
}

void SceneObject::Attach(std::shared_ptr<Component> component, CloneFunction clone) {
    // Goes through the graph because the component must also enter the graph's own list, from
    // which the frame passes run.
    graph_->Attach(*this, std::move(component), clone);
}

}  // namespace platform
