#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Event.h"

namespace platform {

class Engine;
class SceneGraph;

// The state of a scene load started with LoadAsync; done once the scene has replaced the old one.
class SceneLoadOperation {
public:
    explicit SceneLoadOperation(std::string sceneName) : sceneName_(std::move(sceneName)) {}
    const std::string& SceneName() const { return sceneName_; }
    bool IsDone() const { return done_; }
    float Progress() const { return done_ ? 1.0f : 0.0f; }

private:
    friend class SceneLoader;
    std::string sceneName_;
    bool done_ = false;
};

// Named scenes: builders registered by name create a scene's objects. Loading a scene tears down every
// root object not kept across loads, runs the builder (the new objects are created together when it
// returns), makes the scene active and raises SceneChanged(previous name, new name). Main thread only.
class SceneLoader {
public:
    using SceneBuilder = std::function<void(Engine&)>;

    SceneLoader(Engine& engine, SceneGraph& graph);

    void Register(std::string name, SceneBuilder builder);
    bool Has(const std::string& name) const;

    // Loads at once. An unknown name logs an error, changes nothing and returns false.
    bool Load(const std::string& name);
    // Loads at the end of the current frame (after end-of-frame destruction).
    bool LoadAtEndOfFrame(const std::string& name);
    // As LoadAtEndOfFrame, with an operation to watch; null for an unknown name.
    std::shared_ptr<SceneLoadOperation> LoadAsync(const std::string& name);

    // Runs the loads requested for the end of this frame (the engine calls it).
    void RunPending();

    const std::string& ActiveSceneName() const { return active_; }

    // (previous scene name, new scene name); the first scene's previous name is empty.
    Event<const std::string&, const std::string&> SceneChanged;

private:
    struct Pending {
        std::string name;
        std::shared_ptr<SceneLoadOperation> operation;
    };

    bool CheckKnown(const std::string& name) const;

    Engine& engine_;
    SceneGraph& graph_;
    std::map<std::string, SceneBuilder> builders_;
    std::vector<Pending> pending_;
    std::string active_;
};

}  // namespace platform
