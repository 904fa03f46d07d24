/*
 * Holds the scene objects and moves their components through create, enable, start, frame, disable
 * and destroy steps. Flags on each component record which steps it has had; RefreshComponent
 * compares them with the state the component should be in and calls what is due, so it can be
 * repeated freely. Destruction has two stages: a teardown runs the steps, marks things destroyed
 * and parks their shared_ptrs, and ReleaseDestroyed later frees the memory. Between the two, raw
 * pointers in components_ and in local snapshots stay valid, which the loops here depend on.
 */
#include "platform/engine/SceneGraph.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/runtime/Exceptions.h"

namespace platform {

SceneGraph::SceneGraph(Engine& engine) : engine_(engine) {}

SceneGraph::~SceneGraph() {
    // The engine has run the destroy steps already; what is left is released without callbacks.
    components_.clear();
    // The raw pointer lists are emptied before the shared_ptrs that own what they point to.
    roots_.clear();
    destroyedComponents_.clear();
    destroyedObjects_.clear();
    objects_.clear();
}

// Runs one life cycle step and logs whatever it throws, so that a failing component does not keep
// the others from their steps. Callers set the matching flag before the call, so a step that
// failed is not tried again.
template <class Step>
void SceneGraph::Call(Component& component, Step step, const char* stepName) {
    try {
        (component.*step)();
    } catch (const std::exception& error) {
        Console::LogError(fmt::format("{} on '{}' failed: {}", stepName,
                                      component.owner_ ? component.owner_->Name() : std::string(),
                                      FullTextOf(error)));
    } catch (...) {
        Console::LogError(fmt::format("{} on '{}' failed with an unknown error", stepName,
                                      component.owner_ ? component.owner_->Name() : std::string()));
    }
}

SceneObject& SceneGraph::CreateObject(std::string name, SceneObject* parent) {
    if (parent != nullptr && (parent->IsDestroyed() || parent->graph_ != this)) {
        throw ArgumentException("The parent has been destroyed or belongs to another engine.", "parent");
    }
    auto object = std::make_shared<SceneObject>(*this, std::move(name));
    // Taken before the move below, which leaves `object` empty. The map is keyed by this address
    // so that Bury can find the owning pointer again.
    SceneObject& result = *object;
    objects_.emplace(&result, std::move(object));
    if (parent != nullptr) {
        result.parent_ = parent;
        parent->children_.push_back(&result);
    } else {
        AddRoot(result, roots_.size());
    }
    return result;
}

// If `build` throws, the new object and whatever was made under it stay in the graph and the
// exception goes on to the caller.
SceneObject& SceneGraph::Build(std::string name, SceneObject* parent,
                               const std::function<void(SceneObject&)>& build) {
    SceneObject* root = nullptr;
    BuildBatch([&] {
        root = &CreateObject(std::move(name), parent);
        build(*root);
    });
    return *root;
}

// The depth counter lets batches nest, and only the outermost one runs the waiting steps. With a
// Clone inside a Build the depth goes 1, 2, 1, 0, and the refresh happens once, at 0. It covers
// all roots, but components that were already up to date get no step from it.
void SceneGraph::BuildBatch(const std::function<void()>& build) {
    ++buildDepth_;
    try {
        build();
    } catch (...) {
        --buildDepth_;
        // A failed build is not rolled back: objects made before the exception get their creation
        // steps like others, then the exception is passed on.
        if (buildDepth_ == 0) {
            for (SceneObject* root : Roots()) Refresh(*root);
        }
        throw;
    }
    --buildDepth_;
    if (buildDepth_ == 0) {
        for (SceneObject* root : Roots()) Refresh(*root);
    }
}

SceneObject& SceneGraph::Clone(const SceneObject& original, SceneObject* parent) {
    if (original.IsDestroyed())
        throw ArgumentException("The object to clone has been destroyed.", "original");
    SceneObject* copy = nullptr;
    BuildBatch([&] { copy = &CloneInto(original, parent); });
    return *copy;
}

SceneObject& SceneGraph::InstantiateTemplate(const SceneObject& prototype, SceneObject* parent,
                                             const std::function<void(SceneObject&)>& prepare) {
    if (prototype.IsDestroyed())
        throw ArgumentException("The template to instantiate has been destroyed.", "prototype");
    SceneObject* copy = nullptr;
    BuildBatch([&] {
        copy = &CloneInto(prototype, parent);
        // Written directly instead of through SetActive, because the refresh at the end of the
        // batch picks it up.
        copy->activeSelf_ = true;
        if (prepare) prepare(*copy);
    });
    return *copy;
}

SceneObject& SceneGraph::CloneInto(const SceneObject& original, SceneObject* parent) {
    SceneObject& copy = CreateObject(original.name_, parent);
    copy.tag_ = original.tag_;
    copy.layer_ = original.layer_;
    copy.isStatic_ = original.isStatic_;
    copy.hideFlags_ = original.hideFlags_;
    copy.activeSelf_ = original.activeSelf_;
    copy.transform_.CopyLocalFrom(original.transform_);
    for (const auto& slot : original.components_) {
        if (slot.component->IsDestroyed()) continue;
        // Without a clone function there is no way to copy the component's concrete type from
        // here.
        if (slot.clone == nullptr) {
            Console::LogWarning(fmt::format(
                "A component of '{}' cannot be copied and is left out of the clone.", original.name_));
            continue;
        }
        // The clone function is handed on with the copy, so the copy can itself be cloned. Attach
        // runs no creation step yet, because callers hold a batch open.
        Attach(copy, slot.clone(*slot.component), slot.clone);
    }
    const std::vector<SceneObject*> children = original.children_;
    for (const SceneObject* child : children) {
        if (!child->IsDestroyed()) CloneInto(*child, &copy);
    }
    return copy;
}

void SceneGraph::Destroy(SceneObject& object) {
    if (object.IsDestroyed() || object.destroyQueued_) return;
    object.destroyQueued_ = true;
    // The weak pointer tells whether the memory is still there when the queue is processed; the
    // raw pointer is used only if it is. destroyQueued_ keeps an object from being queued twice.
    destroyQueue_.push_back({object.weak_from_this(), &object, nullptr});
}

void SceneGraph::Destroy(SceneObject& object, float delaySeconds) {
    // Negated so that NaN, for which every comparison is false, takes this branch too.
    if (!(delaySeconds > 0)) {
        Destroy(object);
        return;
    }
    if (object.IsDestroyed()) return;
    // With a clock of 10.0 and a delay of 2.5 the entry is due at 12.5. An object may have several
    // entries; the earliest one takes effect and the later ones find it expired or already
    // destroyed.
    delayedDestroys_.push_back({object.weak_from_this(), &object, engine_.Time().Time() + delaySeconds});
}

void SceneGraph::Destroy(Component& component) {
    if (component.IsDestroyed() || component.destroyQueued_) return;
    component.destroyQueued_ = true;
    destroyQueue_.push_back({component.weak_from_this(), nullptr, &component});
}

void SceneGraph::DestroyImmediate(SceneObject& object) {
    Teardown(object);
}

void SceneGraph::DestroyImmediate(Component& component) {
    TeardownComponent(component);
}

void SceneGraph::KeepAcrossLoads(SceneObject& object) {
    if (object.IsDestroyed()) return;
    // Only the root carries the flag, and IsKeptAcrossLoads climbs to the root to read it.
    object.Root().keptRoot_ = true;
}

SceneObject* SceneGraph::Find(std::string_view nameOrPath, bool includeInactive) const {
    auto visible = [includeInactive](const SceneObject& object) {
        return !object.IsDestroyed() && !object.tearingDown_ &&
               (includeInactive || object.ActiveInHierarchy());
    };
    // Any slash selects the path search. "/Canvas/Bar_Hp" loses its leading slash and splits into
    // root name "Canvas" and rest "Bar_Hp"; "/Canvas" leaves an empty rest, so only roots are
    // matched.
    const size_t slash = nameOrPath.find('/');
    if (slash != std::string_view::npos) {
        std::string_view path = nameOrPath;
        while (!path.empty() && path.front() == '/') path.remove_prefix(1);
        const size_t cut = path.find('/');
        const std::string_view rootName = path.substr(0, cut);
        const std::string_view rest =
            cut == std::string_view::npos ? std::string_view{} : path.substr(cut + 1);
        for (SceneObject* root : roots_) {
            if (root->name_ != rootName || !visible(*root)) continue;
            if (rest.empty()) return root;
            SceneObject* found = root->FindChild(rest);
            // When this root lacks the path, or its match is not visible, the next root of the
            // same name is tried.
            if (found != nullptr && visible(*found)) return found;
        }
        return nullptr;
    }
    const SceneObject* result = nullptr;
    for (SceneObject* root : roots_) {
        root->Walk(includeInactive, [&](const SceneObject& object) {
            if (object.name_ == nameOrPath) result = &object;
            // Returning false ends the walk at the first match.
            return result == nullptr;
        });
        if (result != nullptr) break;
    }
    return const_cast<SceneObject*>(result);
}

// Returns a fresh list, so callers can loop over it while steps add or remove roots.
std::vector<SceneObject*> SceneGraph::Roots() const {
    std::vector<SceneObject*> result;
    for (SceneObject* root : roots_) {
        if (!root->IsDestroyed()) result.push_back(root);
    }
    return result;
}

void SceneGraph::RunStartPass() {
    // Components created by a start step start in the same pass (the size is read afresh).
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* component = components_[i];
        // A component that is not enabled yet is passed over and gets its start step in the first
        // pass after it is enabled.
        if (component->started_ || !component->enableNotified_ || component->IsDestroyed()) continue;
        component->started_ = true;
        Call(*component, &Component::OnStart, "OnStart");
    }
}

void SceneGraph::RunUpdatePass() {
    // The count is fixed up front, so components attached during the pass are not visited in it.
    // Access is by index because an attach may reallocate the vector; entries leave it only in
    // ReleaseDestroyed, so the count stays within range.
    const size_t count = components_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* component = components_[i];
        if (component->started_ && component->enableNotified_ && !component->IsDestroyed()) {
            Call(*component, &Component::OnFrame, "OnFrame");
        }
    }
}

void SceneGraph::RunLateUpdatePass() {
    const size_t count = components_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* component = components_[i];
        if (component->started_ && component->enableNotified_ && !component->IsDestroyed()) {
            Call(*component, &Component::OnLateFrame, "OnLateFrame");
        }
    }
}

// Due delayed entries are moved into the queue first, so they are torn down in this same pass.
void SceneGraph::ProcessDestroyQueue() {
    if (!delayedDestroys_.empty()) {
        const double now = engine_.Time().Time();
        std::erase_if(delayedDestroys_, [&](const DelayedDestroy& entry) {
            if (entry.life.expired()) return true;
            if (entry.due > now) return false;
            // Only appends to destroyQueue_, so delayedDestroys_ is not changed while erase_if is
            // going through it.
            Destroy(*entry.object);
            return true;
        });
    }
    // Destroy steps may queue more; those are handled in the same pass.
    for (size_t i = 0; i < destroyQueue_.size(); ++i) {
        // Copied, because a teardown can queue more and reallocate the vector under a reference.
        const PendingDestroy entry = destroyQueue_[i];
        if (entry.life.expired()) continue;
        if (entry.object != nullptr) {
            Teardown(*entry.object);
        } else {
            TeardownComponent(*entry.component);
        }
    }
    destroyQueue_.clear();
}

void SceneGraph::ReleaseDestroyed() {
    // Must come first: the test reads through raw pointers, and the memory behind them is freed by
    // the two clears that follow.
    std::erase_if(components_, [](const Component* component) { return component->IsDestroyed(); });
    destroyedComponents_.clear();
    destroyedObjects_.clear();
}

// Tears down at once, without the queue. The memory stays until ReleaseDestroyed, so pointers in
// the snapshot remain readable even if one root's destroy step tears down another.
void SceneGraph::DestroyScene() {
    for (SceneObject* root : Roots()) {
        if (!root->keptRoot_) Teardown(*root);
    }
}

void SceneGraph::QuitAll() {
    // A second call does nothing, so a component gets its quit step at most once.
    if (quitDone_) return;
    quitDone_ = true;
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* component = components_[i];
        if (component->created_ && !component->IsDestroyed()) Call(*component, &Component::OnQuit, "OnQuit");
    }
}

void SceneGraph::DestroyAll() {
    // Destroy steps may create objects; go on until none is left (bounded, in case one always does).
    for (int round = 0; round < 8 && !Roots().empty(); ++round) {
        for (SceneObject* root : Roots()) Teardown(*root);
        destroyQueue_.clear();
    }
}

void SceneGraph::Refresh(SceneObject& object) {
    if (object.IsDestroyed()) return;
    // Holds shared_ptr copies because a step may add or remove components on this object, which
    // would upset a loop over its slots. The children are copied for the same reason, and one
    // destroyed meanwhile returns at the check above.
    std::vector<std::shared_ptr<Component>> components;
    components.reserve(object.components_.size());
    for (const auto& slot : object.components_) components.push_back(slot.component);
    for (const auto& component : components) RefreshComponent(*component);
    const std::vector<SceneObject*> children = object.children_;
    for (SceneObject* child : children) Refresh(*child);
}

void SceneGraph::RefreshComponent(Component& component) {
    if (component.IsDestroyed() || component.owner_ == nullptr) return;
    SceneObject& object = *component.owner_;
    // A lambda because the answer is needed twice and OnCreate can change it. If OnCreate
    // deactivates its own object, the second call gives false and OnEnable is not run.
    auto live = [&] {
        return buildDepth_ == 0 && !component.tearingDown_ && !component.IsDestroyed() &&
               object.ActiveInHierarchy();
    };
    if (!component.created_ && live()) {
        // Set before the call, so that a refresh triggered from inside OnCreate does not create
        // the component again. enableNotified_ below is handled the same way.
        component.created_ = true;
        Call(component, &Component::OnCreate, "OnCreate");
    }
    // enabled_ counts here but not for creation: a disabled component on an active object gets
    // OnCreate and waits for OnEnable.
    const bool wanted = component.created_ && component.enabled_ && live();
    if (wanted && !component.enableNotified_) {
        component.enableNotified_ = true;
        Call(component, &Component::OnEnable, "OnEnable");
    } else if (!wanted && component.enableNotified_) {
        component.enableNotified_ = false;
        Call(component, &Component::OnDisable, "OnDisable");
    }
}

void SceneGraph::Attach(SceneObject& object, std::shared_ptr<Component> component,
                        SceneObject::CloneFunction clone) {
    if (object.IsDestroyed())
        throw InvalidOperationException("Cannot add a component to a destroyed scene object.");
    Component& added = *component;
    added.owner_ = &object;
    object.components_.push_back({std::move(component), clone});
    components_.push_back(&added);
    // Outside a batch, on an active object, OnCreate and (if enabled) OnEnable have run by the
    // time this returns. In a batch this calls neither, and the final refresh does.
    RefreshComponent(added);
}

void SceneGraph::Reparent(SceneObject& object, SceneObject* parent) {
    if (parent != nullptr && (parent->IsDestroyed() || parent->graph_ != this)) {
        throw ArgumentException("The parent has been destroyed or belongs to another engine.", "parent");
    }
    // Read before detaching, because the answer comes from the current root. A child taken out of
    // a kept hierarchy thus becomes a kept root, while an object placed under a parent follows
    // that parent's root.
    const bool wasKept = object.IsKeptAcrossLoads();
    RemoveFromParentOrRoots(object);
    if (parent != nullptr) {
        object.parent_ = parent;
        object.keptRoot_ = false;
        parent->children_.push_back(&object);
    } else {
        object.keptRoot_ = wasKept;
        AddRoot(object, roots_.size());
    }
}

void SceneGraph::AddRoot(SceneObject& object, size_t index) {
    object.parent_ = nullptr;
    // An index past the end is clamped, so the object is appended.
    roots_.insert(roots_.begin() + static_cast<std::ptrdiff_t>(std::min(index, roots_.size())), &object);
}

void SceneGraph::RemoveFromParentOrRoots(SceneObject& object) {
    auto& list = object.parent_ ? object.parent_->children_ : roots_;
    auto it = std::find(list.begin(), list.end(), &object);
    if (it != list.end()) list.erase(it);
    object.parent_ = nullptr;
}

void SceneGraph::Teardown(SceneObject& object) {
    if (object.IsDestroyed() || object.tearingDown_) return;
    // Disable steps for the whole subtree first, then destroy steps, parents before children.
    object.tearingDown_ = true;
    // The flag on the top object alone makes ActiveInHierarchy false for the whole subtree, so
    // this refresh sends OnDisable to each enabled component in it.
    Refresh(object);
    RunDestroySteps(object);
    RemoveFromParentOrRoots(object);
    Bury(object);
}

void SceneGraph::RunDestroySteps(SceneObject& object) {
    std::vector<std::shared_ptr<Component>> components;
    for (const auto& slot : object.components_) components.push_back(slot.component);
    for (const auto& component : components) {
        // Skips a component whose own teardown has begun, for example when its OnDisable or
        // OnDestroy destroys the object it sits on; otherwise OnDestroy would run twice.
        if (component->IsDestroyed() || component->tearingDown_) continue;
        component->tearingDown_ = true;
        // A component that was never created, such as one on an object that was never active, gets
        // no destroy step.
        if (component->created_) Call(*component, &Component::OnDestroy, "OnDestroy");
    }
    const std::vector<SceneObject*> children = object.children_;
    for (SceneObject* child : children) {
        if (!child->IsDestroyed()) RunDestroySteps(*child);
    }
}

// Marks the subtree destroyed after its steps have run and moves the owning pointers to
// destroyedObjects_. The components stay in their object's slots and are freed along with it.
void SceneGraph::Bury(SceneObject& object) {
    if (object.IsDestroyed()) return;
    object.destroyed_ = true;
    object.tearingDown_ = true;
    for (const auto& slot : object.components_) slot.component->destroyed_ = true;
    for (SceneObject* child : object.children_) Bury(*child);
    auto it = objects_.find(&object);
    if (it != objects_.end()) {
        destroyedObjects_.push_back(std::move(it->second));
        objects_.erase(it);
    }
}

// Takes one component off an object that lives on. It makes the disable and destroy calls itself,
// in the order a whole-object teardown uses.
void SceneGraph::TeardownComponent(Component& component) {
    if (component.IsDestroyed() || component.tearingDown_) return;
    component.tearingDown_ = true;
    if (component.enableNotified_) {
        component.enableNotified_ = false;
        Call(component, &Component::OnDisable, "OnDisable");
    }
    if (component.created_) Call(component, &Component::OnDestroy, "OnDestroy");
    component.destroyed_ = true;
    if (component.owner_ == nullptr) return;
    auto& slots = component.owner_->components_;
    auto it = std::find_if(slots.begin(), slots.end(),
                           [&](const SceneObject::Slot& slot) { return slot.component.get() == &component; });
    if (it != slots.end()) {
        // Moved out before the slot is erased; otherwise the erase could free a component whose
        // step is still on the call stack.
        destroyedComponents_.push_back(std::move(it->component));
        slots.erase(it);
    }
}

}  // namespace platform
