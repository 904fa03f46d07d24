/*
 * Exercises the static logger NDebug: line format, handlers, engine console, info limit, and the
 * mode that also writes to a file. Handlers, bound view, limit and mode are shared by the whole
 * process, so the fixture clears them after each test, and a manual clock makes the time stamps
 * predictable. The keeping handler collects formatted lines in a global list, while handlers on
 * Output get the raw parts. The file tests also look into the ThreadManager event list, where the
 * renewal event sits, and move clock and list forward by hand.
 */
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "framework/base/config/Config.h"
#include "framework/base/logging/NDebug.h"
#include "framework/base/scheduling/ThreadManager.h"
#include "platform/engine/TestEngine.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Exceptions.h"

namespace Net::Event {
namespace {

constexpr int64_t kTicksPerSecond = 10'000'000;
// 2024-05-01 09:30:05 (739006 days after 0001-01-01).
constexpr int64_t kMay1st0930 = (739006LL * 86400 + 9 * 3600 + 30 * 60 + 5) * kTicksPerSecond;
// 2024-12-31 23:59:59.
constexpr int64_t kNewYearsEveLastSecond = (739250LL * 86400 + 86399) * kTicksPerSecond;

std::vector<std::string> g_lines;
// A plain function, so that passing it again to RemoveLogAll finds the same handler; that is why
// the lines go to a global.
void Keep(const std::string& line) {
    g_lines.push_back(line);
}

class NDebugTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_lines.clear();
        Config::Config::Reset();
    }
    void TearDown() override {
        // Some handlers are keyed with the fixture's address or capture test locals by reference,
        // so none may stay bound once the test is over.
        NDebug::LogHandle.Clear();
        NDebug::LogWarningHandle.Clear();
        NDebug::LogErrorHandle.Clear();
        NDebug::Output.Clear();
        NDebug::RemoveDebug();
        NDebug::SetLogMax(10000);
        // Closes the file and drops its renewal event while the engine and clock members still
        // exist; they are destroyed after TearDown.
        NDebug::SetWriteFileMode(WriteLogMode::None);
        ThreadManager::SetIsRuning(false);
    }

    // Declared before the engine, so the clock is in place when the engine starts and is destroyed
    // after it.
    platform::ScopedManualClock clock{0, kMay1st0930};
    platform::TestEngine engine;
};

TEST_F(NDebugTest, ThreeLineFormatsWithTheLocalTime) {
    NDebug::BindLogAll(&Keep);
    NDebug::Log("x");
    NDebug::LogWarning(std::string("careful"));
    // A null C string is logged as empty text, leaving just the prefix and its trailing space.
    NDebug::LogError(static_cast<const char*>(nullptr));
    EXPECT_EQ(g_lines, (std::vector<std::string>{"[2024-05-01 09:30:05][Log] x",
                                                 "[2024-05-01 09:30:05][Warning] careful",
                                                 "[2024-05-01 09:30:05][Error] "}));
}

TEST_F(NDebugTest, OutputReceivesTheUnformattedLineAndErrorsAreWrittenAsTheirFullText) {
    std::vector<std::tuple<int64_t, LogType, std::string>> seen;
    NDebug::Output.Add(
        OutputHandler(this, [&](platform::DateTime time, LogType type, const std::string& msg) {
            seen.emplace_back(time.Ticks(), type, msg);
        }));
    NDebug::LogError(platform::InvalidOperationException("bad state"));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(std::get<0>(seen[0]), kMay1st0930);
    EXPECT_EQ(std::get<1>(seen[0]), LogType::Error);
    EXPECT_NE(std::get<2>(seen[0]).find("System.InvalidOperationException: bad state"), std::string::npos);
}

TEST_F(NDebugTest, EngineConsoleGetsTheMessageOnlyWhileTheEventThreadDoesNotRun) {
    auto& console = engine.ConsoleLines();
    // Drops anything written to the console so far, so that the total of 3 at the end is exact.
    console.Clear();
    NDebug::Log("before start-up");
    NDebug::LogWarning("warned");
    NDebug::LogError("failed");
    EXPECT_EQ(console.Count(platform::LogLevel::Info, "before start-up"), 1u);
    EXPECT_EQ(console.Count(platform::LogLevel::Warning, "warned"), 1u);
    EXPECT_EQ(console.Count(platform::LogLevel::Error, "failed"), 1u);
    ThreadManager::SetIsRuning(true);
    NDebug::Log("while running");
    EXPECT_EQ(console.Count(platform::LogLevel::Info, "while running"), 0u);
    // With no handler, no view and the event thread running, a line has no visible effect.
    EXPECT_EQ(console.Lines().size(), 3u);
}

TEST_F(NDebugTest, ZeroLimitSilencesInfoLinesOnly) {
    NDebug::BindLogAll(&Keep);
    int outputs = 0;
    NDebug::Output.Add(
        OutputHandler(this, [&](platform::DateTime, LogType, const std::string&) { ++outputs; }));
    engine.ConsoleLines().Clear();
    // A limit of 0 drops an info line before it reaches handler, Output or console; warnings and
    // errors still pass.
    NDebug::SetLogMax(0);
    NDebug::Log("quiet");
    EXPECT_TRUE(g_lines.empty());
    EXPECT_EQ(outputs, 0);
    EXPECT_EQ(engine.ConsoleLines().Count(platform::LogLevel::Info, "quiet"), 0u);
    NDebug::LogWarning("loud");
    NDebug::LogError("louder");
    EXPECT_EQ(g_lines.size(), 2u);
    EXPECT_EQ(outputs, 2);
}

TEST_F(NDebugTest, RaisingHandlerDoesNotEscapeAndLaterHandlersStillRun) {
    // The throwing handler goes first, so a line in g_lines proves that the call went on to the
    // next one.
    NDebug::LogErrorHandle.Add(
        LogHandler(this, [](const std::string&) { throw std::runtime_error("handler boom"); }));
    NDebug::LogErrorHandle.Add(&Keep);
    EXPECT_NO_THROW(NDebug::LogError("e"));
    EXPECT_EQ(g_lines.size(), 1u);
    EXPECT_EQ(engine.ConsoleLines().Count(platform::LogLevel::Error, "handler boom"), 1u);
}

TEST_F(NDebugTest, BindAndRemoveLogAllLeaveTheEventsAsTheyWere) {
    // Static only to give a stable address: the key, not the lambda, identifies the handler, which
    // is why a different lambda with the same owner can remove it below.
    static int owner;
    NDebug::LogHandle.Add(LogHandler(&owner, [](const std::string&) {}));
    NDebug::BindLogAll(&Keep);
    EXPECT_EQ(NDebug::LogHandle.Count(), 2u);
    EXPECT_EQ(NDebug::LogWarningHandle.Count(), 1u);
    EXPECT_EQ(NDebug::LogErrorHandle.Count(), 1u);
    NDebug::RemoveLogAll(&Keep);
    EXPECT_EQ(NDebug::LogHandle.Count(), 1u);
    EXPECT_EQ(NDebug::LogWarningHandle.Count(), 0u);
    EXPECT_EQ(NDebug::LogErrorHandle.Count(), 0u);
    NDebug::Log("only the keyed one");
    EXPECT_TRUE(g_lines.empty());
    // Null handlers are skipped; a keyed handler is removed by its key.
    NDebug::BindLogAll(nullptr, &Keep, nullptr);
    // The arguments go to log, warning and error in that order, so only the middle event gained a
    // handler.
    EXPECT_EQ(NDebug::LogWarningHandle.Count(), 1u);
    EXPECT_TRUE(NDebug::LogHandle.Remove(LogHandler(&owner, [](const std::string&) {})));
    EXPECT_EQ(NDebug::LogHandle.Count(), 0u);
    // A capturing handler without a key can be bound but never matches a removal.
    NDebug::LogHandle.Add([n = 1](const std::string&) { (void)n; });
    EXPECT_FALSE(NDebug::LogHandle.Remove([n = 1](const std::string&) { (void)n; }));
}

// --- write-file mode ---

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int CountEventsNamed(const std::string& name) {
    int n = 0;
    TimerEvent& list = ThreadManager::Event();
    for (int32_t i = 0; i < list.events.Count(); ++i) {
        auto ev = list.events[i];
        // Removal only marks an event, and the entry stays in the list until an update drops it;
        // counting marked ones would make a closed file look as if it still had a renewal.
        if (ev && ev->name == name && !ev->isRemove.load()) ++n;
    }
    return n;
}

TEST_F(NDebugTest, WriteFileModeOpensOneFileAndOneRenewalEvent) {
    const std::filesystem::path base = engine->App().PersistentDataPath();
    NDebug::SetWriteFileMode(WriteLogMode::All);
    NDebug::SetWriteFileMode(WriteLogMode::All);
    const std::filesystem::path file = base / "Log" / "2024" / "05" / "20240501093005.txt";
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(NDebug::LogFilePath(), file.string());
    EXPECT_EQ(CountEventsNamed("CreateLogFile"), 1);
    EXPECT_NE(NDebug::WriteFileModeId(), 0);

    NDebug::Log("into the file");
    NDebug::SetWriteFileMode(WriteLogMode::Error);  // keeps the open file, now errors only
    NDebug::Log("not into the file");
    NDebug::LogError("an error");
    // The file is still open for logging at this point, so the match also needs each line to be
    // flushed as it is written.
    EXPECT_EQ(ReadFile(file),
              "[2024-05-01 09:30:05][Log] into the file\n[2024-05-01 09:30:05][Error] an error\n");

    NDebug::SetWriteFileMode(WriteLogMode::None);
    EXPECT_EQ(NDebug::LogFilePath(), "");
    EXPECT_EQ(NDebug::WriteFileModeId(), 0);
    EXPECT_EQ(CountEventsNamed("CreateLogFile"), 0);
}

// Two threads switch the write-file mode on, or bind a view, at the same time: one file and one renewal
// event, one bound view, and switching off (or removing) leaves nothing behind.
TEST_F(NDebugTest, ConcurrentModeChangesAndBindingsLeaveOneEventAndOneView) {
    struct Quiet : IDebug {
        void Output(platform::DateTime, LogType, const std::string&) override {}
    };
    for (int round = 0; round < 50; ++round) {
        std::atomic<bool> done{false};
        std::thread other([&] {
            NDebug::SetWriteFileMode(WriteLogMode::All);  // may read the folder through the main thread
            NDebug::BindDebug(std::make_shared<Quiet>());
            done.store(true);
        });
        // Either thread may win, so the checks look at counts and not at which mode or view
        // remained.
        NDebug::SetWriteFileMode(WriteLogMode::Error);
        NDebug::BindDebug(std::make_shared<Quiet>());
        while (!done.load()) engine->RunFrame(0.02f);
        // Joining comes only after frames have run: the other thread may be waiting for the main
        // thread to serve it, and joining straight away would then hang.
        other.join();
        ASSERT_EQ(CountEventsNamed("CreateLogFile"), 1) << "round " << round;
        ASSERT_EQ(NDebug::Output.Count(), 1u) << "round " << round;
        NDebug::SetWriteFileMode(WriteLogMode::None);
        NDebug::RemoveDebug();
        ASSERT_EQ(CountEventsNamed("CreateLogFile"), 0) << "round " << round;
        ASSERT_EQ(NDebug::Output.Count(), 0u) << "round " << round;
        ThreadManager::Event().UpdateEvent(0);  // drops the removed events
    }
}

TEST_F(NDebugTest, LogFileRenewsAtEveryLocalMidnight) {
    clock->SetUtcTicks(kNewYearsEveLastSecond);
    const std::filesystem::path base = engine->App().PersistentDataPath();
    NDebug::SetWriteFileMode(WriteLogMode::All);
    EXPECT_TRUE(std::filesystem::exists(base / "Log" / "2024" / "12" / "20241231235959.txt"));
    auto renewal = ThreadManager::Event().GetEvent(NDebug::WriteFileModeId());
    ASSERT_NE(renewal, nullptr);
    EXPECT_EQ(renewal->timeMax.load(), 1000u);

    // The clock moves first, so when the update fires the renewal it already reads 00:00:00 on 1
    // January and picks the 2025/01 folder.
    clock->Advance(1000);
    ThreadManager::Event().UpdateEvent(1000);
    const std::filesystem::path renewed = base / "Log" / "2025" / "01" / "20250101000000.txt";
    EXPECT_TRUE(std::filesystem::exists(renewed));
    EXPECT_EQ(NDebug::LogFilePath(), renewed.string());
    // The next renewal is a whole day later, at the following midnight, not after another second.
    EXPECT_EQ(renewal->timeMax.load(), 86'400'000u);
    // The due time is counted on the event list's own clock: its current time plus 24 * 3600 *
    // 1000 ms.
    EXPECT_EQ(renewal->time.load(), ThreadManager::Event().time.load() + 86'400'000u);
}

TEST_F(NDebugTest, LogFileFailureIsLoggedAndStillTrue) {
    NDebug::BindLogAll(&Keep);
    // A file where the "Log" folder should be: the folder cannot be created.
    std::ofstream(engine->App().PersistentDataPath() / "Log") << "in the way";
    // The result is true even though no file was opened, so failure shows only in the one error
    // line and the empty path.
    EXPECT_TRUE(NDebug::CreateLogFile());
    ASSERT_EQ(g_lines.size(), 1u);
    EXPECT_NE(g_lines[0].find("[Error]"), std::string::npos);
    EXPECT_EQ(NDebug::LogFilePath(), "");
}

}  // namespace
}  // namespace Net::Event
