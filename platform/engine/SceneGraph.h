#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"

namespace platform {

class Engine;

// Owns every scene object of the player and runs their components' life cycle (see Component for the
// order). Root objects are kept in the order they became roots; "hierarchy order" below means those
// roots in turn, each walked depth-first. Objects marked kept across loads survive DestroyScene.
// Reached through Engine; main thread only.
class SceneGraph {
public:
    explicit SceneGraph(Engine& engine);
    ~SceneGraph();
    SceneGraph(const SceneGraph&) = delete;
    SceneGraph& operator=(const SceneGraph&) = delete;

    Engine& GetEngine() const { return engine_; }

    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);

    // Runs `build` on a new object while creation steps wait; the objects it made are created (and
    // enabled) together when it returns, as a loaded scene or an instantiated template is.
    SceneObject& Build(std::string name, SceneObject* parent, const std::function<void(SceneObject&)>& build);
    // Runs `build` with creation steps held back until it returns (scene builders).
    void BuildBatch(const std::function<void()>& build);

    // A copy of `original` and its descendants with copies of their components (components that cannot
    // be copied are left out, with a warning). Handles inside copied components still refer to the
    // originals' objects.
    SceneObject& Clone(const SceneObject& original, SceneObject* parent);
    // A live copy of a template object. Templates are kept inactive so that their components never
    // run; the copy's root is active whatever the template's own flag, while its descendants keep
    // theirs (inactive children stay inactive, with their components in place). `prepare` (may be
    // empty) runs on the complete copy before any of its creation steps.
    SceneObject& InstantiateTemplate(const SceneObject& prototype, SceneObject* parent,
                                     const std::function<void(SceneObject&)>& prepare = {});

    // Marks for destruction at the end of the current frame (children go with their parent).
    void Destroy(SceneObject& object);
    // Marks for destruction at the end of the first frame by which `delaySeconds` of game time have
    // passed (a time scale of 0 holds it); a delay of 0 or less (or NaN) is the plain Destroy. An object
    // destroyed meanwhile by other means is simply forgotten.
    void Destroy(SceneObject& object, float delaySeconds);
    void Destroy(Component& component);
    // Tears down at once: disable and destroy steps run now; memory is released at the frame's end.
    void DestroyImmediate(SceneObject& object);
    void DestroyImmediate(Component& component);

    // Keeps the hierarchy of `object` (its root) across scene loads.
    void KeepAcrossLoads(SceneObject& object);

    // By name, or by a path of names from a root ("Canvas/Bar_Hp", a leading "/" allowed); the first
    // match in hierarchy order.
    SceneObject* Find(std::string_view nameOrPath, bool includeInactive = false) const;
    std::vector<SceneObject*> Roots() const;

    template <class T>
    T* FindComponent(bool includeInactive = false) const {
        for (SceneObject* root : roots_) {
            if (T* found = root->GetComponentInChildren<T>(includeInactive)) return found;
        }
        return nullptr;
    }

    template <class T>
    std::vector<T*> FindComponents(bool includeInactive = false) const {
        std::vector<T*> result;
        for (SceneObject* root : roots_) {
            for (T* found : root->GetComponentsInChildren<T>(includeInactive)) result.push_back(found);
        }
        return result;
    }

    size_t ObjectCount() const { return objects_.size(); }

    // --- driven by the engine's frame loop ---
    void RunStartPass();
    void RunUpdatePass();
    void RunLateUpdatePass();
    void ProcessDestroyQueue();
    void ReleaseDestroyed();
    // Tears down every root that is not kept across loads.
    void DestroyScene();
    void QuitAll();
    // Tears down every root, kept ones too (memory is released by ReleaseDestroyed).
    void DestroyAll();

    // --- used by SceneObject and Component ---
    void Refresh(SceneObject& object);
    void RefreshComponent(Component& component);
    void Attach(SceneObject& object, std::shared_ptr<Component> component, SceneObject::CloneFunction clone);
    void Reparent(SceneObject& object, SceneObject* parent);

private:
    template <class Step>
    void Call(Component& component, Step step, const char* stepName);

    void AddRoot(SceneObject& object, size_t index);
    void RemoveFromParentOrRoots(SceneObject& object);
    void Teardown(SceneObject& object);
    void TeardownComponent(Component& component);
    void MarkTearingDown(SceneObject& object);
    void RunDestroySteps(SceneObject& object);
    void Bury(SceneObject& object);
    SceneObject& CloneInto(const SceneObject& original, SceneObject* parent);

    Engine& engine_;
    std::unordered_map<const SceneObject*, std::shared_ptr<SceneObject>> objects_;
    std::vector<SceneObject*> roots_;
    // Every component ever attached and not yet released, in creation order (the frame visiting order).
    std::vector<Component*> components_;
    std::vector<std::shared_ptr<SceneObject>> destroyedObjects_;
    std::vector<std::shared_ptr<Component>> destroyedComponents_;
    struct PendingDestroy {
        std::weak_ptr<EngineObject> life;
        SceneObject* object;
        Component* component;
    };
    std::vector<PendingDestroy> destroyQueue_;
    struct DelayedDestroy {
        std::weak_ptr<EngineObject> life;
        SceneObject* object;
        double due;  // game time of the frame clock
    };
    std::vector<DelayedDestroy> delayedDestroys_;
    int buildDepth_ = 0;
    bool quitDone_ = false;
};

}  // namespace platform
