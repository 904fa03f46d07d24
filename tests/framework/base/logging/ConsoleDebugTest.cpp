/*
 * Checks how ConsoleDebug lays out log lines, using an in-memory screen that replays cursor moves
 * and writes into rows of text. Two tests drive a view directly with fixed times, so the rows can
 * be compared as whole strings. The last one goes through NDebug, whose bound view is shared
 * static state, and so it unbinds before it ends.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/base/logging/ConsoleDebug.h"
#include "framework/base/logging/NDebug.h"
#include "platform/runtime/Clock.h"

namespace Net::Event {
namespace {

constexpr int64_t kTicksPerSecond = 10'000'000;
// The 739006 days reach 2024-05-01, and 32400 + 1800 + 5 seconds give 09:30:05; the 5 is not in
// the name but shows in the expected rows.
constexpr int64_t kMay1st0930 = (739006LL * 86400 + 9 * 3600 + 30 * 60 + 5) * kTicksPerSecond;

// A console that keeps what is on screen, row by row.
class GridConsole final : public ProcessConsole {
public:
    void SetCursorPosition(int32_t left, int32_t top) override {
        col = left;
        row = top;
    }
    int32_t CursorTop() override { return row; }
    void Write(std::string_view text) override {
        for (char c : text) {
            if (c == '\r') {
                col = 0;
            } else if (c == '\n') {
                ++row;
            } else {
                // Rows appear only when a character is written, so a newline that ends the last
                // entry moves the cursor without adding an empty row.
                if (static_cast<int32_t>(rows.size()) <= row) rows.resize(row + 1);
                std::string& line = rows[row];
                // Gaps are padded with spaces and old text is overwritten in place, so a shorter
                // redraw would leave the tail of the longer line visible.
                if (static_cast<int32_t>(line.size()) <= col) line.resize(col + 1, ' ');
                line[col++] = c;
            }
        }
    }
    void SetForegroundColor(int32_t color) override { colors.push_back(color); }
    void ResetColor() override {}
    void Clear() override {
        rows.clear();
        row = col = 0;
        ++clears;
    }

    std::vector<std::string> rows;
    std::vector<int32_t> colors;
    int32_t row = 0, col = 0, clears = 0;
};

TEST(ConsoleDebugTest, RepeatsShareOneRowWithTheirCount) {
    auto console = std::make_shared<GridConsole>();
    ConsoleDebug view(console);
    platform::DateTime t(kMay1st0930);
    view.Output(t, LogType::Error, "boom");
    view.Output(platform::DateTime(t.Ticks() + kTicksPerSecond), LogType::Error, "boom");
    view.Output(platform::DateTime(t.Ticks() + 2 * kTicksPerSecond), LogType::Error, "boom");
    view.Output(t, LogType::Warning, "boom");
    view.Output(t, LogType::Log, "fine");
    ASSERT_EQ(console->rows.size(), 3u);
    EXPECT_EQ(console->rows[0], "[2024-05-01 09:30:07][Error] (3) boom");
    EXPECT_EQ(console->rows[1], "[2024-05-01 09:30:05][Warning] boom");
    EXPECT_EQ(console->rows[2], "[2024-05-01 09:30:05][Log] fine");
    // Each Output sets one colour: the three errors give 12 apiece, including the two that redraw
    // row 0, then 14 and 10.
    EXPECT_EQ(console->colors, (std::vector<int32_t>{12, 12, 12, 14, 10}));
    EXPECT_EQ(view.CursorTop(), 3);
}

TEST(ConsoleDebugTest, MoreThanCountEntriesClearTheConsole) {
    auto console = std::make_shared<GridConsole>();
    ConsoleDebug view(console);
    platform::DateTime t(kMay1st0930);
    for (int i = 0; i < 1001; ++i) view.Output(t, LogType::Log, "m" + std::to_string(i));
    EXPECT_EQ(console->clears, 0);
    EXPECT_EQ(view.EntryCount(), 1001);
    // With 1001 entries held, this call clears first, so "m0" does not find its earlier entry and
    // starts afresh instead of becoming (2).
    view.Output(t, LogType::Log, "m0");
    EXPECT_EQ(console->clears, 1);
    EXPECT_EQ(view.EntryCount(), 1);
    ASSERT_EQ(console->rows.size(), 1u);
    EXPECT_EQ(console->rows[0], "[2024-05-01 09:30:05][Log] m0");  // a new entry, count 1, at row 0
}

TEST(ConsoleDebugTest, BoundViewSeesEveryLineUntilRemoved) {
    platform::ScopedManualClock clock(0, kMay1st0930);
    auto console = std::make_shared<GridConsole>();
    auto first = std::make_shared<ConsoleDebug>(console);
    NDebug::BindDebug(std::make_shared<ConsoleDebug>(std::make_shared<GridConsole>()));
    NDebug::BindDebug(first);  // replaces the first view
    EXPECT_EQ(NDebug::Output.Count(), 1u);
    EXPECT_EQ(NDebug::Debug(), first);
    NDebug::LogWarning("w");
    NDebug::RemoveDebug();
    NDebug::RemoveDebug();  // nothing bound: nothing happens
    NDebug::LogWarning("after");
    EXPECT_EQ(NDebug::Output.Count(), 0u);
    ASSERT_EQ(console->rows.size(), 1u);
    EXPECT_EQ(console->rows[0], "[2024-05-01 09:30:05][Warning] w");
    EXPECT_EQ(LogEntity(0, LogType::Error, platform::DateTime(kMay1st0930), "x").ToString(),
              "[2024-05-01 09:30:05][Error] x");
}

}  // namespace
}  // namespace Net::Event
