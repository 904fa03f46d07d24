#pragma once

#include <mutex>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "game/shell/ShellTypeName.h"
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"
#include "platform/runtime/Exceptions.h"

namespace SrcFramework {

// Base of every game manager and framework component that exists once: I() finds the one live T among
// the loaded scene objects (inactive ones included) or, when there is none, makes a scene object named
// after T with a T on it; either way the object's whole hierarchy is kept across scene loads. Two live
// components of T when one is looked for are a scene error that I() raises. The creation step of the
// component runs OnInit, which managers override. T derives from SrcMonoSingleton<T> and names itself
// with kFullTypeName. Main thread only; the class-wide lock only guards the find-or-create step
// against re-entry from an OnInit.
template <class T>
class SrcMonoSingleton : public platform::Component {
public:
    // The one live instance, found or created on demand.
    static T* I() {
        std::lock_guard lock(_lock);
        if (!_instance.Alive()) Instantiate();
        return _instance.Get();
    }

    // Every live component of type T in the loaded scenes, inactive ones included.
    static std::vector<T*> FindInstances() { return platform::Engine::Current().FindComponents<T>(true); }

    // The find-or-create step of I().
    static T* Instantiate() {
        std::lock_guard lock(_lock);
        platform::Engine& engine = platform::Engine::Current();
        const std::vector<T*> found = FindInstances();
        if (found.size() > 1) {
            throw platform::InvalidOperationException(
                fmt::format("'{0}'单例存在多个, 请检查确保单例唯一!", FullTypeName<T>()));
        }
        if (found.size() == 1) {
            _instance = found.front();
            if (isPersistence) engine.KeepAcrossLoads(found.front()->GetSceneObject());
            return _instance.Get();
        }
        platform::SceneObject& object = engine.CreateObject(std::string(ShortTypeName<T>()));
        // Kept first, registered after: the creation step (OnInit) runs inside AddComponent, and an
        // I() it makes finds the new component itself.
        if (isPersistence) engine.KeepAcrossLoads(object);
        T& component = object.AddComponent<T>();
        if (!_instance.Alive()) _instance = &component;
        return _instance.Get();
    }

    // Runs from the component's creation step; empty in the base.
    virtual void OnInit() {}

protected:
    SrcMonoSingleton() = default;
    SrcMonoSingleton(const SrcMonoSingleton& other) : platform::Component(other) {}

    void OnCreate() override { OnInit(); }

private:
    inline static std::recursive_mutex _lock;
    inline static platform::Handle<T> _instance;
    // Every singleton is kept across scene loads.
    inline static const bool isPersistence = true;
};

}  // namespace SrcFramework
