/*
 * Moves objects between two lists of handles, spawned_ and idle_. Spawning goes through Take,
 * which reuses or instantiates, and then Activate, which records and notifies; despawning goes
 * through Return, which does the reverse. Listeners run in the middle of these steps and may call
 * back into the pool, so the lists are brought up to date before them and searched afresh after
 * them.
 */
#include "platform/engine/SpawnedObjectPool.h"

#include <algorithm>

#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/runtime/Exceptions.h"

namespace platform {

// Only one template source is set at a time; each setter clears the other. Objects already made
// stay in the pool and are still reused.
void SpawnedObjectPool::SetTemplate(SceneObject& prototype) {
    prototype_ = prototype;
    templatePath_.clear();
}

void SpawnedObjectPool::SetTemplatePath(std::string path) {
    templatePath_ = std::move(path);
    prototype_ = nullptr;
}

SceneObject& SpawnedObjectPool::Take(SceneObject* parent) {
    Prune();
    SceneObject* object = nullptr;
    // Works from the back, so the object returned last is reused first.
    while (object == nullptr && !idle_.empty()) {
        object = idle_.back().Get();
        idle_.pop_back();
    }
    if (object == nullptr) {
        Engine& engine = GetEngine();
        if (SceneObject* prototype = prototype_.Get()) {
            object = &engine.Instantiate(*prototype, &GetSceneObject());
        } else if (!templatePath_.empty()) {
            object = &engine.Instantiate(templatePath_, &GetSceneObject());
        } else {
            throw InvalidOperationException("The spawn pool " + Name() + " has no template.");
        }
        // Brings a new object to the same inactive state as an idle one, so that Activate switches
        // both on after they are placed.
        object->SetActive(false);
    }
    object->SetParent(parent, false);
    return *object;
}

SceneObject& SpawnedObjectPool::Spawn(const Vector3& position, const Quaternion& rotation,
                                      SceneObject* parent) {
    SceneObject& object = Take(parent);
    // Set after Take has attached the parent, since a later parent change without keepWorld would
    // move the object in the world.
    object.GetTransform().SetPosition(position);
    object.GetTransform().SetRotation(rotation);
    return Activate(object);
}

SceneObject& SpawnedObjectPool::Spawn(SceneObject* parent) {
    return Activate(Take(parent));
}

SceneObject& SpawnedObjectPool::Activate(SceneObject& object) {
    object.SetActive(true);
    // Recorded before the listeners run, so that an OnSpawned that despawns its own object finds
    // it in the list. The -1 means no delayed return.
    spawned_.push_back({Handle<SceneObject>(object), -1});
    for (IPoolNotified* listener : object.GetComponentsInChildren<IPoolNotified>(true)) listener->OnSpawned();
    return object;
}

bool SpawnedObjectPool::Despawn(SceneObject& object, float delaySeconds) {
    Prune();
    auto it = std::find_if(spawned_.begin(), spawned_.end(),
                           [&](const Spawned& entry) { return entry.object.Get() == &object; });
    if (it == spawned_.end()) {
        Console::LogWarning("The spawn pool " + Name() + " did not spawn " + object.Name() + ".");
        return false;
    }
    if (delaySeconds > 0) {
        // At game time 10 a delay of 2.5 stores 12.5; a further delayed call overwrites it.
        it->despawnAt = GetEngine().Time().Time() + delaySeconds;
        return true;
    }
    Return(static_cast<size_t>(it - spawned_.begin()));
    return true;
}

// Takes the last entry and checks the list again each round, so objects that a listener spawns
// meanwhile go back as well.
void SpawnedObjectPool::DespawnAll() {
    Prune();
    while (!spawned_.empty()) Return(spawned_.size() - 1);
}

// The index must belong to a live object, because the handle is dereferenced. The entry leaves the
// list before the listeners run, so a Despawn of the same object from OnDespawned finds nothing
// and cannot return it twice.
void SpawnedObjectPool::Return(size_t index) {
    Handle<SceneObject> handle = spawned_[index].object;
    spawned_.erase(spawned_.begin() + static_cast<std::ptrdiff_t>(index));
    SceneObject& object = *handle;
    for (IPoolNotified* listener : object.GetComponentsInChildren<IPoolNotified>(true))
        listener->OnDespawned();
    // A listener may have destroyed the object.
    if (!handle.Alive()) return;
    object.SetActive(false);
    object.SetParent(&GetSceneObject(), false);
    idle_.push_back(handle);
}

void SpawnedObjectPool::Prune() {
    std::erase_if(spawned_, [](const Spawned& entry) { return !entry.object.Alive(); });
    std::erase_if(idle_, [](const Handle<SceneObject>& entry) { return !entry.Alive(); });
}

bool SpawnedObjectPool::IsSpawned(const SceneObject& object) const {
    return std::any_of(spawned_.begin(), spawned_.end(),
                       [&](const Spawned& entry) { return entry.object.Get() == &object; });
}

// Counts live handles instead of taking the list size, as a const method cannot prune.
size_t SpawnedObjectPool::SpawnedCount() const {
    return static_cast<size_t>(std::count_if(spawned_.begin(), spawned_.end(),
                                             [](const Spawned& entry) { return entry.object.Alive(); }));
}

size_t SpawnedObjectPool::IdleCount() const {
    return static_cast<size_t>(std::count_if(idle_.begin(), idle_.end(),
                                             [](const Handle<SceneObject>& entry) { return entry.Alive(); }));
}

void SpawnedObjectPool::OnFrame() {
    Prune();
    const double now = GetEngine().Time().Time();
    // Returns may run listeners that spawn or despawn again, so look the next due object up each time.
    for (;;) {
        auto due = std::find_if(spawned_.begin(), spawned_.end(), [&](const Spawned& entry) {
            // The sign test keeps entries marked -1 from looking overdue. An entry at 12.5 waits
            // while the time is 12.4 and goes back on the first frame at or past 12.5.
            return entry.despawnAt >= 0 && entry.despawnAt <= now && entry.object.Alive();
        });
        if (due == spawned_.end()) break;
        Return(static_cast<size_t>(due - spawned_.begin()));
    }
}

}  // namespace platform
