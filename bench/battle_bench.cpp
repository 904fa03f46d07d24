// A seeded four-against-four battle (Skirmish on the local stage) run headless at 1/60 s frames to its
// end: wall time per battle and how many times faster than real time it runs. The peer in the same run
// is the same number of frames on an engine with no battle (the frame loop's own floor).

#include <filesystem>
#include <memory>

#include <benchmark/benchmark.h>

#include "game/data/config/TableText.h"
#include "game/data/config/Tables.h"
#include "game/shell/battle/BattleRecords.h"
#include "game/shell/battle/LocalBattleStage.h"
#include "game/shell/battle/Skirmish.h"
#include "platform/engine/Console.h"
#include "platform/engine/TestEngine.h"

namespace {

using namespace SrcFramework;

constexpr float kFrame = 1.0f / 60;
constexpr double kLongest = 600;

// The game's configuration tables: the first "assets/Config" above the program (or the working folder).
const cfg::Tables& GameTables() {
    static const cfg::Tables tables([] {
        for (std::filesystem::path start :
             {std::filesystem::read_symlink("/proc/self/exe"), std::filesystem::current_path()}) {
            for (std::filesystem::path dir = start; dir.has_relative_path(); dir = dir.parent_path()) {
                if (std::filesystem::exists(dir / "assets" / "Config" / "tbprop.json")) {
                    return cfg::TableFolderLoader(dir / "assets" / "Config");
                }
            }
        }
        return cfg::TableFolderLoader("assets/Config");
    }());
    return tables;
}

// The game seconds a battle took and the frames it ran.
struct Battle {
    double seconds = 0;
    int32_t frames = 0;
};

// A fresh player for each battle; making it (a temporary data folder) and tearing it down are not timed.
class Player {
public:
    explicit Player(benchmark::State* state) : state_(state) {
        Pause();
        engine_ = std::make_unique<platform::TestEngine>();
        (*engine_)->Service<BattleRecords>().tables = &GameTables();
        Resume();
    }
    ~Player() {
        Pause();
        engine_.reset();
        platform::Console::ClearCaptured();
        Resume();
    }

    platform::Engine& operator*() { return engine_->Get(); }

    Battle Fight(uint32_t seed) {
        auto& stage = engine_->Get().CreateObject("Stage").AddComponent<LocalBattleStage>();
        stage.logEnabled = false;
        Skirmish::SetUp(stage, seed);
        const int32_t first = engine_->Get().Time().FrameCount();
        Battle battle;
        battle.seconds = Skirmish::RunToEnd(stage, kFrame, kLongest);
        battle.frames = engine_->Get().Time().FrameCount() - first;
        return battle;
    }

private:
    void Pause() {
        if (state_ != nullptr) state_->PauseTiming();
    }
    void Resume() {
        if (state_ != nullptr) state_->ResumeTiming();
    }

    benchmark::State* state_;
    std::unique_ptr<platform::TestEngine> engine_;
};

void BM_SkirmishToEnd(benchmark::State& state) {
    const auto seed = static_cast<uint32_t>(state.range(0));
    double gameSeconds = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        Player player(&state);
        const Battle battle = player.Fight(seed);
        gameSeconds += battle.seconds;
        frames += battle.frames;
    }
    state.counters["game_s_per_battle"] = gameSeconds / static_cast<double>(state.iterations());
    state.counters["frames_per_battle"] =
        static_cast<double>(frames) / static_cast<double>(state.iterations());
    // Game seconds per wall second: 1000 means a 60 s battle takes 60 ms.
    state.counters["x_real_time"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SkirmishToEnd)->Arg(42)->Arg(7)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: as many frames of an engine with nothing in it.
void BM_EmptyFramesOfABattle(benchmark::State& state) {
    const int32_t frames = Player(nullptr).Fight(static_cast<uint32_t>(state.range(0))).frames;
    for (auto _ : state) {
        Player player(&state);
        for (int32_t i = 0; i < frames; ++i) (*player).RunFrame(kFrame);
    }
    state.counters["frames"] = frames;
    state.counters["x_real_time"] = benchmark::Counter(
        frames * kFrame * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EmptyFramesOfABattle)->Arg(42)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // The battle's developer notes stay in memory, as a player's console would keep them off screen.
    platform::ScopedConsoleCapture console;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
