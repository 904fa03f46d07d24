#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/HideFlags.h"
#include "platform/engine/SendMessageOptions.h"
#include "platform/engine/Transform.h"

namespace platform {

class Engine;
class SceneGraph;

// An object of the scene: a name, tag and layer, an active flag, a place in the parent/children tree, a
// transform and the components attached to it. Created and destroyed through the Engine; reached
// elsewhere through Handle<SceneObject>. Main thread only.
class SceneObject final : public EngineObject {
public:
    using CloneFunction = std::shared_ptr<Component> (*)(const Component&);

    SceneObject(SceneGraph& graph, std::string name);
    ~SceneObject() override;
    SceneObject(const SceneObject&) = delete;

    Engine& GetEngine() const;
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    int32_t Layer() const { return layer_; }
    void SetLayer(int32_t layer) { layer_ = layer; }
    bool IsStatic() const { return isStatic_; }
    void SetStatic(bool value) { isStatic_ = value; }
    HideFlags GetHideFlags() const { return hideFlags_; }
    void SetHideFlags(HideFlags value) { hideFlags_ = value; }

    // The object's own flag, and whether it and all its ancestors are active (and it is not destroyed).
    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const;
    // Runs the enable or disable steps of the affected components at once.
    void SetActive(bool active);

    Transform& GetTransform() { return transform_; }
    const Transform& GetTransform() const { return transform_; }

    SceneObject* Parent() const { return parent_; }
    // The topmost ancestor (the object itself for a root).
    SceneObject& Root();
    // Moves the object under `parent` (null: to the root of its scene), as last child. With
    // `keepWorld` the world position, rotation and scale stay as they were.
    void SetParent(SceneObject* parent, bool keepWorld = true);
    const std::vector<SceneObject*>& Children() const { return children_; }
    size_t ChildCount() const { return children_.size(); }
    // The child at `index`; raises the index-out-of-range error outside 0..ChildCount()-1.
    SceneObject& Child(size_t index) const;
    // The descendant at a path of child names separated by "/" ("Canvas/Bar_Hp"); inactive ones too.
    SceneObject* FindChild(std::string_view path) const;
    size_t SiblingIndex() const;
    void SetSiblingIndex(size_t index);
    void SetAsLastSibling();
    void SetAsFirstSibling();

    // Whether the object's hierarchy is kept across scene loads.
    bool IsKeptAcrossLoads() const;

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from platform::Component");
        auto component = std::make_shared<T>(std::forward<Args>(args)...);
        T& result = *component;
        CloneFunction clone = nullptr;
        if constexpr (std::is_copy_constructible_v<T>) {
            clone = [](const Component& original) -> std::shared_ptr<Component> {
                return std::make_shared<T>(static_cast<const T&>(original));
            };
        }
        Attach(std::move(component), clone);
        return result;
    }

    // The first component of type T (or derived), or null. Destroyed components are skipped.
    template <class T>
    T* GetComponent() const {
        for (const auto& slot : components_) {
            if (slot.component->IsDestroyed()) continue;
            if (auto* found = dynamic_cast<T*>(slot.component.get())) return found;
        }
        return nullptr;
    }

    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> result;
        for (const auto& slot : components_) {
            if (slot.component->IsDestroyed()) continue;
            if (auto* found = dynamic_cast<T*>(slot.component.get())) result.push_back(found);
        }
        return result;
    }

    // This object and its descendants, depth-first; inactive ones only with `includeInactive`.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* result = nullptr;
        Walk(includeInactive, [&](const SceneObject& object) {
            result = object.GetComponent<T>();
            return result == nullptr;
        });
        return result;
    }

    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> result;
        Walk(includeInactive, [&](const SceneObject& object) {
            for (T* found : object.GetComponents<T>()) result.push_back(found);
            return true;
        });
        return result;
    }

    // This object and its ancestors, nearest first.
    template <class T>
    T* GetComponentInParent() const {
        for (const SceneObject* object = this; object != nullptr; object = object->parent_) {
            if (T* found = object->GetComponent<T>()) return found;
        }
        return nullptr;
    }

    // All live components, in the order added.
    std::vector<Component*> Components() const;

    // The first live component whose registered run-time type (platform type registry) has the name
    // or full name `typeName`, or one of its registered bases does; null when none.
    Component* GetComponent(std::string_view typeName) const;

    // Message sends by method name: every live component (enabled or not) whose registered type has a
    // parameterless method of that name has it called, in the order added. SendMessage reaches this
    // object, SendMessageUpwards this object and then each ancestor, BroadcastMessage this object and
    // its active descendants depth-first. Inactive objects receive nothing. With RequireReceiver a send
    // that reached no component logs a console error. Errors of a called method pass to the caller.
    void SendMessage(std::string_view methodName,
                     SendMessageOptions options = SendMessageOptions::RequireReceiver) const;
    void SendMessageUpwards(std::string_view methodName,
                            SendMessageOptions options = SendMessageOptions::RequireReceiver) const;
    void BroadcastMessage(std::string_view methodName,
                          SendMessageOptions options = SendMessageOptions::RequireReceiver) const;

    // Depth-first walk of this object and its descendants; `visit` returns false to stop. Inactive
    // objects (and their subtrees) are skipped unless `includeInactive`. Returns false when stopped.
    bool Walk(bool includeInactive, const std::function<bool(const SceneObject&)>& visit) const;

private:
    friend class SceneGraph;
    friend class Component;

    struct Slot {
        std::shared_ptr<Component> component;
        CloneFunction clone;
    };

    void Attach(std::shared_ptr<Component> component, CloneFunction clone);
    // Calls `methodName` on this object's receiving components; the number of components reached.
    size_t DeliverMessage(std::string_view methodName) const;
    void ReportUnreceived(std::string_view methodName, SendMessageOptions options, size_t reached) const;

    SceneGraph* graph_;
    std::string name_;
    std::string tag_ = "Untagged";
    int32_t layer_ = 0;
    bool isStatic_ = false;
    HideFlags hideFlags_ = HideFlags::None;
    bool activeSelf_ = true;
    bool keptRoot_ = false;
    bool tearingDown_ = false;
    bool destroyQueued_ = false;
    Transform transform_;
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    std::vector<Slot> components_;
};

}  // namespace platform
