#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"

namespace Net::Component {

// Base of the scene components that exist once per process (the client manager, the network manager,
// the resource registry, the game's grid managers and popups). T derives from SingleCase<T>; code reaches
// the live component through I() (or Instance()) and can show or hide its scene object with an action
// to run when it is hidden again. A second T created while the first lives destroys its own scene object,
// so a scene loaded again does not duplicate the component. Main thread only: every member touches
// engine objects.
template <class T>
class SingleCase : public platform::Component {
public:
    // The stored instance; when none is stored (or it has been destroyed), the first T among the loaded
    // scene objects, inactive ones included, is stored and returned. Null when there is none (or no
    // engine runs).
    static T* Instance() {
        if (T* stored = instance.Get()) return stored;
        platform::Engine* engine = platform::Engine::TryCurrent();
        if (engine == nullptr) return nullptr;
        instance = engine->FindComponent<T>(true);
        return instance.Get();
    }
    static T* I() { return Instance(); }

    // Activates the instance's scene object and pushes `onBack` (when set) onto its back stack. Null and
    // nothing done when there is no instance.
    static T* Show(std::function<void()> onBack = nullptr) {
        T* self = I();
        if (self == nullptr) return nullptr;
        self->GetSceneObject().SetActive(true);
        if (onBack) self->OnBack.push_back(std::move(onBack));
        return self;
    }

    // Deactivates the instance's scene object; with `isBack`, pops the newest back action and calls it
    // (it is off the stack before it runs, so an error it raises reaches the caller with the stack
    // already consumed).
    static void Hide(bool isBack) {
        T* self = I();
        if (self == nullptr) return;
        self->GetSceneObject().SetActive(false);
        if (!isBack || self->OnBack.empty()) return;
        std::function<void()> action = std::move(self->OnBack.back());
        self->OnBack.pop_back();
        action();
    }

    // Back actions pushed by Show, newest last.
    std::vector<std::function<void()>> OnBack;

protected:
    SingleCase() = default;
    // A cloned component starts with an empty back stack of its own.
    SingleCase(const SingleCase& other) : platform::Component(other) {}

    // The creation step. A derived class that replaces it calls this first to take part in the
    // single-instance rule; one that does not is found by the first Instance() instead.
    void OnCreate() override {
        T* stored = instance.Get();
        if (stored != nullptr && stored != static_cast<T*>(this)) {
            GetEngine().Destroy(GetSceneObject());
            return;
        }
        instance = static_cast<T*>(this);
    }

    // The one stored instance of T; a handle, so that a destroyed instance reads as none.
    inline static platform::Handle<T> instance;
};

}  // namespace Net::Component
