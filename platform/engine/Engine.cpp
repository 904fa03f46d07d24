/*
 * Carries the player from construction through its frames to shutdown: it completes the options,
 * claims the single live-engine slot, runs each frame's phases in a fixed order and paces frames
 * in real time. The slot is shared between threads; construction fills it and destruction clears
 * it. Shutdown can come earlier than destruction, and until then the engine stays current but
 * refuses new frames and posts.
 */
#include "platform/engine/Engine.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <mutex>

#include <fmt/format.h>

#include "platform/engine/Console.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Exceptions.h"

namespace platform {

namespace {

// The live engine. Changed under g_currentMutex, which PostToCurrent also holds, so an engine being
// destroyed is never posted to; read lock-free by TryCurrent.
std::atomic<Engine*> g_current{nullptr};
std::mutex g_currentMutex;

}  // namespace

// The first variable that is set and not empty wins, and the last resort is relative to the
// working directory. With only HOME set to /home/u the result is /home/u/.local/share/tessera.
std::filesystem::path DefaultPersistentDataPath() {
    if (const char* dir = std::getenv("TESSERA_DATA_DIR"); dir && *dir) return dir;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "tessera";
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / ".local" / "share" / "tessera";
    }
    return "persistent-data";
}

namespace {

EngineOptions Complete(EngineOptions options) {
    if (options.persistentDataPath.empty()) options.persistentDataPath = DefaultPersistentDataPath();
    if (options.assetsRoot.empty()) options.assetsRoot = "assets";
    if (options.settingsFileName.empty()) options.settingsFileName = "settings.json";
    if (!options.waitForNextFrame) {
        options.waitForNextFrame = [](uint64_t milliseconds) {
            std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        };
    }
    return options;
}

// The path is made absolute first because a bare "assets" has an empty parent; from the working
// directory /opt/game it gives /opt/game.
std::filesystem::path DataFolderOf(const std::filesystem::path& assetsRoot) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(assetsRoot, error);
    if (error) absolute = assetsRoot;
    return absolute.parent_path();
}

}  // namespace

// options_ is declared before the members built from it, so they receive the completed options;
// reordering the fields would break that.
Engine::Engine(EngineOptions options)
    : options_(Complete(std::move(options))),
      application_(options_.persistentDataPath, DataFolderOf(options_.assetsRoot)),
      resources_(options_.assetsRoot),
      graph_(*this),
      scenes_(*this, graph_),
      mainThread_(std::this_thread::get_id()) {
    // This early check refuses a second engine before it creates folders or opens settings; the
    // exchange at the end is what decides.
    if (g_current.load() != nullptr) {
        throw InvalidOperationException(
            "Another engine is already running; only one player exists at a time.");
    }
    std::error_code error;
    std::filesystem::create_directories(options_.persistentDataPath, error);
    if (error) {
        Console::LogError(fmt::format("Could not create the persistent-data folder {}: {}",
                                      options_.persistentDataPath.string(), error.message()));
    }
    settings_ = std::make_unique<SettingsStore>(options_.persistentDataPath / options_.settingsFileName);
    std::lock_guard lock(g_currentMutex);
    Engine* expected = nullptr;
    // The slot is claimed last, so other threads do not find a half-built engine. If two
    // constructors pass the early check, one exchange fails and throws; that object's destructor
    // does not run, so the winner keeps the slot.
    if (!g_current.compare_exchange_strong(expected, this)) {
        throw InvalidOperationException(
            "Another engine is already running; only one player exists at a time.");
    }
}

Engine::~Engine() {
    try {
        // An exception leaving a destructor would end the process, so it is logged instead.
        Shutdown();
    } catch (...) {
        Console::LogError(fmt::format("Engine shutdown failed: {}", FullTextOf(std::current_exception())));
    }
    // From here on no thread is inside PostToCurrent with this engine.
    std::lock_guard lock(g_currentMutex);
    Engine* expected = this;
    g_current.compare_exchange_strong(expected, nullptr);
}

bool Engine::IsCurrentMainThread() {
    // Holding the lock keeps the engine from finishing destruction while its thread id is read.
    std::lock_guard lock(g_currentMutex);
    const Engine* engine = g_current.load();
    return engine != nullptr && engine->IsMainThread();
}

Engine::PostResult Engine::PostToCurrent(std::function<void()>& work) {
    std::lock_guard lock(g_currentMutex);
    Engine* engine = g_current.load();
    if (engine == nullptr) return PostResult::NoEngine;
    return engine->posted_.TryPost(work) ? PostResult::Posted : PostResult::Dropped;
}

Engine& Engine::Current() {
    Engine* engine = g_current.load();
    if (engine == nullptr) throw InvalidOperationException("No engine is running.");
    return *engine;
}

Engine* Engine::TryCurrent() {
    return g_current.load();
}

SceneObject& Engine::Instantiate(std::string_view templatePath, SceneObject* parent) {
    const Resources::TemplateBuilder* builder = resources_.FindTemplate(templatePath);
    if (builder == nullptr) {
        throw ArgumentException(fmt::format("No object template is registered under '{}'.", templatePath),
                                "templatePath");
    }
    // The build works from its own copy of the builder, independent of the registry's entry while
    // it runs.
    const Resources::TemplateBuilder build = *builder;
    const size_t slash = templatePath.rfind('/');
    // "ui/menus/Button" names the object "Button"; a path without a slash is used whole.
    std::string name(slash == std::string_view::npos ? templatePath : templatePath.substr(slash + 1));
    return graph_.Build(std::move(name), parent, build);
}

void Engine::RunFrame(float dt) {
    if (shutDown_.load()) throw InvalidOperationException("The engine has shut down.");
    // Tested before the scope guard exists, so a refused nested call does not clear the outer
    // frame's flag.
    if (inFrame_) throw InvalidOperationException("RunFrame cannot be called from inside a frame.");
    // Every edge of the frame catches its own errors; should anything still escape, the next frame can
    // run.
    struct FrameScope {
        bool& inFrame;
        ~FrameScope() { inFrame = false; }
    } scope{inFrame_};
    inFrame_ = true;
    // The calling thread becomes the main thread, so an engine may be built on one thread and run
    // on another.
    mainThread_.store(std::this_thread::get_id());
    clock_.Advance(dt);
    posted_.RunPending();
    steps_.Run(FramePhase::BeforeUpdate);
    graph_.RunStartPass();
    graph_.RunUpdatePass();
    steps_.Run(FramePhase::AfterUpdate);
    graph_.RunLateUpdatePass();
    steps_.Run(FramePhase::AfterLateUpdate);
    graph_.ProcessDestroyQueue();
    scenes_.RunPending();
    steps_.Run(FramePhase::EndOfFrame);
    settings_->SaveIfChanged();
    graph_.ReleaseDestroyed();
}

int64_t Engine::Run(int64_t maxFrames) {
    int64_t frames = 0;
    uint64_t last = Clock::Milliseconds();
    double deadline = static_cast<double>(last);
    while (!application_.QuitRequested() && (maxFrames < 0 || frames < maxFrames)) {
        const double period = 1000.0 / application_.EffectiveFrameRate();
        const uint64_t now = Clock::Milliseconds();
        // The first frame has no predecessor to measure from and gets one nominal period; later
        // ones get the time between frame starts.
        const float dt =
            frames == 0 ? static_cast<float>(period / 1000.0) : static_cast<float>(now - last) / 1000.0f;
        last = now;
        RunFrame(dt);
        ++frames;
        // The deadline keeps fractions of a millisecond, so rounding the waits does not add up. At
        // a period of 12.5 with instant frames the deadlines are 12.5 and 25, and the waits are 13
        // and 12.
        deadline += period;
        const double after = static_cast<double>(Clock::Milliseconds());
        // After a stall, pace from now instead of running a burst of catch-up frames.
        if (deadline < after - period) deadline = after;
        if (deadline > after && !application_.QuitRequested() && (maxFrames < 0 || frames < maxFrames)) {
            options_.waitForNextFrame(static_cast<uint64_t>(std::ceil(deadline - after)));
        }
    }
    return frames;
}

void Engine::Shutdown() {
    // The flag is set before any teardown, so a repeated or nested call returns at once and
    // ServiceWhileRunning already gives null to quit and destroy callbacks.
    if (shutDown_.exchange(true)) return;
    mainThread_.store(std::this_thread::get_id());
    posted_.Close();  // later posts are dropped; waiting work is destroyed unrun
    graph_.QuitAll();
    graph_.DestroyAll();
    // Services go before the objects' memory: a coroutine frame destroyed by the task service may still
    // hold pointers into its owner.
    while (!services_.empty()) services_.pop_back();
    // A second pass takes objects created while the services were being released.
    graph_.DestroyAll();
    graph_.ReleaseDestroyed();
    // Saved last, so settings changed during the teardown above are written too.
    settings_->SaveIfChanged();
}

}  // namespace platform
