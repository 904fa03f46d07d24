#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/EngineOptions.h"
#include "platform/engine/FrameClock.h"
#include "platform/engine/FrameSteps.h"
#include "platform/engine/MainThreadQueue.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneGraph.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/SettingsStore.h"

namespace platform {

// The headless player: scene objects and their components, named scenes, the frame loop and its clock,
// inserted frame steps, work posted to the main thread, application flags, the settings store and the
// resources. One engine exists at a time (Current()); the main thread is the thread that runs its loop.
// Everything but Post, PostToCurrent, IsMainThread, IsCurrentMainThread, IsShutDown and the
// application's quit flag belongs to the main thread.
//
// One frame (RunFrame) runs, in this order:
//   1. the clock advances (frame count, delta and total times, scaled and unscaled);
//   2. work posted to the main thread before this point;
//   3. steps of FramePhase::BeforeUpdate;
//   4. the start pass: OnStart of every created, enabled component that has not started;
//   5. the update pass: OnFrame, in component creation order;
//   6. steps of FramePhase::AfterUpdate (frame-loop coroutines resume here);
//   7. the late update pass: OnLateFrame;
//   8. steps of FramePhase::AfterLateUpdate;
//   9. end-of-frame destruction (Destroy), then scene loads requested for the end of the frame;
//  10. steps of FramePhase::EndOfFrame (the framework's main-thread tick);
//  11. the settings file is written when a setting changed.
class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The live engine; raises the invalid-operation error when there is none.
    static Engine& Current();
    static Engine* TryCurrent();

    enum class PostResult { Posted, Dropped, NoEngine };
    // Any thread: posts `work` to the live engine without touching an engine that is being destroyed
    // (the live engine cannot go away during the call). Posted moves `work` away; on Dropped (that
    // engine has shut down) and NoEngine (none runs) it is left to the caller.
    static PostResult PostToCurrent(std::function<void()>& work);
    // Any thread: true when a live engine runs and the caller is its main thread.
    static bool IsCurrentMainThread();

    // --- frame loop ---
    // One frame with `dt` seconds of real time (tests: any fixed value, as fast as the CPU allows).
    void RunFrame(float dt);
    // The real-time loop: frames paced at the target frame rate by Clock until Quit is requested or
    // `maxFrames` (when not negative) have run. Returns the number of frames run.
    int64_t Run(int64_t maxFrames = -1);
    // Quit steps, then every object destroyed, services released, settings saved. Idempotent; the
    // destructor calls it.
    void Shutdown();
    bool IsShutDown() const { return shutDown_.load(); }

    FrameClock& Time() { return clock_; }
    const FrameClock& Time() const { return clock_; }
    FrameSteps& Steps() { return steps_; }
    FrameSteps::Token AddFrameStep(FramePhase phase, std::string name, std::function<void()> step) {
        return steps_.Add(phase, std::move(name), std::move(step));
    }

    // --- main thread ---
    // Any thread: runs `work` on the main thread at the start of the next frame. False once the engine
    // has shut down: the work is then destroyed unrun. A thread that does not own the engine's lifetime
    // posts through PostToCurrent instead.
    bool Post(std::function<void()> work) { return posted_.Post(std::move(work)); }
    bool IsMainThread() const { return std::this_thread::get_id() == mainThread_.load(); }
    std::thread::id MainThreadId() const { return mainThread_.load(); }

    // --- services of the player ---
    Application& App() { return application_; }
    SettingsStore& Settings() { return *settings_; }
    Resources& Assets() { return resources_; }
    SceneLoader& Scenes() { return scenes_; }
    SceneGraph& Objects() { return graph_; }

    // --- scene objects (see SceneGraph) ---
    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr) {
        return graph_.CreateObject(std::move(name), parent);
    }
    // A new object from the template registered under `path`; raises the argument error when none is.
    SceneObject& Instantiate(std::string_view templatePath, SceneObject* parent = nullptr);
    SceneObject& Instantiate(const SceneObject& original, SceneObject* parent = nullptr) {
        return graph_.Clone(original, parent);
    }
    void Destroy(SceneObject& object) { graph_.Destroy(object); }
    // Destroys `object` once `delaySeconds` of game time have passed (see SceneGraph::Destroy).
    void Destroy(SceneObject& object, float delaySeconds) { graph_.Destroy(object, delaySeconds); }
    void Destroy(Component& component) { graph_.Destroy(component); }
    void DestroyImmediate(SceneObject& object) { graph_.DestroyImmediate(object); }
    void DestroyImmediate(Component& component) { graph_.DestroyImmediate(component); }
    void KeepAcrossLoads(SceneObject& object) { graph_.KeepAcrossLoads(object); }
    SceneObject* Find(std::string_view nameOrPath, bool includeInactive = false) const {
        return graph_.Find(nameOrPath, includeInactive);
    }
    template <class T>
    T* FindComponent(bool includeInactive = false) const {
        return graph_.FindComponent<T>(includeInactive);
    }
    template <class T>
    std::vector<T*> FindComponents(bool includeInactive = false) const {
        return graph_.FindComponents<T>(includeInactive);
    }

    // A per-engine service of type T, built on first use as T(Engine&) and released at shutdown in
    // reverse order of creation (libraries above the engine keep their per-player state here).
    template <class T>
    T& Service() {
        for (auto& entry : services_) {
            if (entry.type == std::type_index(typeid(T))) return *static_cast<T*>(entry.object.get());
        }
        auto object = std::make_shared<T>(*this);
        T& result = *object;
        services_.push_back({std::type_index(typeid(T)), std::move(object)});
        return result;
    }

    // The service, or null once the engine has shut down (nothing new is started then).
    template <class T>
    T* ServiceWhileRunning() {
        return IsShutDown() ? nullptr : &Service<T>();
    }

private:
    struct ServiceEntry {
        std::type_index type;
        std::shared_ptr<void> object;
    };

    EngineOptions options_;
    Application application_;
    FrameClock clock_;
    FrameSteps steps_;
    MainThreadQueue posted_;
    std::unique_ptr<SettingsStore> settings_;
    Resources resources_;
    SceneGraph graph_;
    SceneLoader scenes_;
    std::vector<ServiceEntry> services_;
    std::atomic<std::thread::id> mainThread_;
    bool inFrame_ = false;
    std::atomic<bool> shutDown_{false};
};

}  // namespace platform
