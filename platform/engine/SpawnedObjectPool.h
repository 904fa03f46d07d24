#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/EngineMath.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"

namespace platform {

// Components of a pooled object that implement this hear when the object is taken from its pool and
// when it goes back.
class IPoolNotified {
public:
    virtual ~IPoolNotified() = default;
    virtual void OnSpawned() = 0;
    virtual void OnDespawned() = 0;
};

// A pool of spawned scene objects made from one template (a prototype object, or an object template
// registered under a resource path). Idle objects wait inactive under the pool's own object; Spawn takes
// one (or makes a new one), places and activates it, then notifies its components (the object's and its
// descendants') in hierarchy order; Despawn notifies, deactivates and takes it back. A despawn may be
// delayed by seconds of game time (auto-despawn), checked every frame while the pool is active. An object
// destroyed by someone else simply leaves the pool. Main thread only.
class SpawnedObjectPool : public Component {
public:
    // The template: a prototype object (kept as it is), or a registered template path.
    void SetTemplate(SceneObject& prototype);
    void SetTemplatePath(std::string path);

    // Takes an object to `position` with `rotation`, under `parent` (null: a scene root).
    SceneObject& Spawn(const Vector3& position, const Quaternion& rotation = Quaternion::Identity(),
                       SceneObject* parent = nullptr);
    // Takes an object under `parent`, keeping the template's local placement.
    SceneObject& Spawn(SceneObject* parent);

    // Returns `object` to the pool now (`delaySeconds` <= 0) or after that much game time; a later
    // Despawn or Spawn of the same object replaces a pending delayed one. False (with a console warning)
    // for an object that is not spawned from this pool.
    bool Despawn(SceneObject& object, float delaySeconds = 0);
    void DespawnAll();

    bool IsSpawned(const SceneObject& object) const;
    size_t SpawnedCount() const;
    size_t IdleCount() const;

protected:
    void OnFrame() override;

private:
    struct Spawned {
        Handle<SceneObject> object;
        // Game time at which the object goes back; negative: none set.
        double despawnAt;
    };

    SceneObject& Take(SceneObject* parent);
    SceneObject& Activate(SceneObject& object);
    void Return(size_t index);
    void Prune();

    Handle<SceneObject> prototype_;
    std::string templatePath_;
    std::vector<Spawned> spawned_;
    std::vector<Handle<SceneObject>> idle_;
};

}  // namespace platform
