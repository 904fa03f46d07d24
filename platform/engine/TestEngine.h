#pragma once

#include <memory>

#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/engine/TemporaryFolder.h"

namespace platform {

// A player for tests: a fresh temporary persistent-data folder (and an empty resource folder inside it),
// the console captured, and an engine on them. Restart() shuts the engine down and starts a new one on
// the same folders, as a player restart does. Main thread only.
class TestEngine {
public:
    TestEngine() { Start(); }

    Engine& operator*() { return *engine_; }
    Engine* operator->() { return engine_.get(); }
    Engine& Get() { return *engine_; }

    const TemporaryFolder& Folder() const { return folder_; }
    ScopedConsoleCapture& ConsoleLines() { return console_; }

    // `count` frames of `dt` seconds each.
    void RunFrames(int count, float dt = 0.02f) {
        for (int i = 0; i < count; ++i) engine_->RunFrame(dt);
    }

    void Restart() {
        engine_.reset();
        Start();
    }

    void Stop() { engine_.reset(); }

private:
    void Start() {
        EngineOptions options;
        options.persistentDataPath = folder_.Path() / "persistent";
        options.assetsRoot = folder_.Path() / "assets";
        engine_ = std::make_unique<Engine>(std::move(options));
    }

    TemporaryFolder folder_{"tessera-test"};
    ScopedConsoleCapture console_;
    std::unique_ptr<Engine> engine_;
};

}  // namespace platform
