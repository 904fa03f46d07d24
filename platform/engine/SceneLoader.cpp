/*
 * Keeps scene builders by name and replaces the current scene with what a builder makes. Load does
 * this at once, while the other two calls queue the name for RunPending, which goes through Load
 * as well. An exception from the builder or from a listener is logged, and the load still counts
 * as carried out.
 */
#include "platform/engine/SceneLoader.h"

#include <exception>

#include <fmt/format.h>

#include "platform/engine/Console.h"
#include "platform/engine/SceneGraph.h"
#include "platform/runtime/Exceptions.h"

namespace platform {

SceneLoader::SceneLoader(Engine& engine, SceneGraph& graph) : engine_(engine), graph_(graph) {}

void SceneLoader::Register(std::string name, SceneBuilder builder) {
    if (!builder) throw ArgumentNullException("builder");
    // Registering a name again replaces its builder.
    builders_[std::move(name)] = std::move(builder);
}

bool SceneLoader::Has(const std::string& name) const {
    return builders_.contains(name);
}

bool SceneLoader::CheckKnown(const std::string& name) const {
    if (Has(name)) return true;
    Console::LogError(fmt::format("Scene '{}' cannot be loaded: no scene of that name is registered.", name));
    return false;
}

bool SceneLoader::Load(const std::string& name) {
    if (!CheckKnown(name)) return false;
    // Copied: the builder may register scenes.
    const SceneBuilder builder = builders_.at(name);
    graph_.DestroyScene();
    const std::string previous = active_;
    // Set before the builder runs, so ActiveSceneName already gives the new name there.
    active_ = name;
    try {
        graph_.BuildBatch([&] { builder(engine_); });
    } catch (...) {
        Console::LogError(
            fmt::format("Building scene '{}' failed: {}", name, FullTextOf(std::current_exception())));
    }
    try {
        SceneChanged.Invoke(previous, active_);
    } catch (...) {
        Console::LogError(
            fmt::format("A scene-changed listener failed: {}", FullTextOf(std::current_exception())));
    }
    return true;
}

bool SceneLoader::LoadAtEndOfFrame(const std::string& name) {
    if (!CheckKnown(name)) return false;
    pending_.push_back({name, nullptr});
    return true;
}

std::shared_ptr<SceneLoadOperation> SceneLoader::LoadAsync(const std::string& name) {
    if (!CheckKnown(name)) return nullptr;
    auto operation = std::make_shared<SceneLoadOperation>(name);
    pending_.push_back({name, operation});
    return operation;
}

void SceneLoader::RunPending() {
    std::vector<Pending> batch;
    // Swapped out first, so loads requested by a builder or listener wait for the next RunPending
    // and do not change the list being looped over.
    batch.swap(pending_);
    for (auto& load : batch) {
        Load(load.name);
        if (load.operation) load.operation->done_ = true;
    }
}

}  // namespace platform
