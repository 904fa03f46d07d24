// ServerCore: the scene tick. The thread "SceneTickHandle" steps every registered scene every
// SyncSceneTime milliseconds of the tick counter, the scenes of one step in parallel on the worker pool,
// and counts each scene's steps per second into its FPS.

#include <exception>
#include <latch>
#include <mutex>

#include "framework/base/logging/NDebug.h"
#include "framework/server/ServerCore.h"
#include "framework/server/ServerThread.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/ThreadPool.h"

namespace Net::Server {

using Event::NDebug;

namespace {
// Paces the scene steps and turns step counts into per-second figures. The loop owns the pacing
// state and hands it to one turn after another with a fresh tick; a due turn fans the scenes out
// and waits for all of them, so two steps never overlap.
constexpr uint32_t kSecondMs = 1000;
}

void ServerCore::SceneUpdateHandle(std::stop_token token) {
    SceneTickState state;
    state.nextSecond = platform::Clock::TickCount() + kSecondMs;
    while (IsRunServer() && !token.stop_requested()) {
        // It idles only after a turn that stepped nothing; after a step the next turn is tried at
        // once.
        if (!SceneTickTurn(state, platform::Clock::TickCount())) ServerThread::IdleWait(token, 1);
    }
}

bool ServerCore::SceneTickTurn(SceneTickState& state, uint32_t tick) {
    // Clamped before the cast, because -1 would become an interval of 4294967295.
    const auto interval = static_cast<uint32_t>(SyncSceneTime < 0 ? 0 : SyncSceneTime);
    const bool stepped = state.pacer.CheckTimeout(tick, interval, false);
    // Caught here so that a failing scene ends neither the thread nor the FPS rollover below.
    try {
        if (stepped) UpdateScenes();
    } catch (const std::exception& error) {
        NDebug::LogError("场景更新异常:" + platform::FullTextOf(error));
    }
    if (platform::TickReached(tick, state.nextSecond)) {
        // Reading and zeroing in one exchange loses no step counted meanwhile.
        for (const ScenePtr& scene : Scenes.Values()) scene->preFps.store(scene->currFps.exchange(0));
        // Counted from this tick, not the missed mark: a mark of 2000 reached at 2300 gives 3300.
        state.nextSecond = tick + kSecondMs;
    }
    return stepped;
}

void ServerCore::UpdateScenes() {
    // One snapshot sizes the latch and drives the loop; the two counts must agree.
    const std::vector<ScenePtr> scenes = Scenes.Values();
    std::latch done(static_cast<std::ptrdiff_t>(scenes.size()));
    std::mutex errorMutex;
    std::exception_ptr error;
    for (const ScenePtr& scene : scenes) {
        // The locals captured by reference stay valid because this function does not return before
        // the latch opens.
        auto update = [this, scene, &done, &errorMutex, &error] {
            try {
                UpdateScene(*scene);
                scene->currFps.fetch_add(1);
            } catch (...) {
                std::lock_guard lock(errorMutex);
                if (!error) error = std::current_exception();
            }
            // Outside the try, so a failed scene counts down too.
            done.count_down();
        };
        // A job the pool refuses runs on this thread, otherwise the wait would never end.
        if (!WorkerPool().Queue(update)) update();
    }
    done.wait();
    if (error) std::rethrow_exception(error);
}

}  // namespace Net::Server
