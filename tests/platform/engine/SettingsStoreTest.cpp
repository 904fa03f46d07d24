/*
 * Checks a store that keeps typed values under text keys in a JSON file. Values set in memory
 * reach the file at the end of a frame, at shutdown or through Save, and a new store on the same
 * path reads them back. Whatever cannot be read falls back to the caller's default and leaves a
 * line in the console, which the tests count.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/engine/TestEngine.h"
#include "platform/runtime/Exceptions.h"

namespace platform {
namespace {

TEST(SettingsStoreTest, SettingsSurviveARestartOfThePlayer) {
    TestEngine engine;
    engine->Settings().SetInt("FPS", 120);
    engine->Settings().SetFloat("BGMVolme", 42.5f);
    engine->Settings().SetString("Nick", "勇者");
    engine->RunFrame(0.02f);  // written at the end of the frame
    const auto file = engine->App().PersistentDataPath() / "settings.json";
    EXPECT_TRUE(std::filesystem::exists(file));
    engine->Settings().SetInt("Repeat", 1);  // written at shutdown

    // No frame has run since "Repeat" was set, so it can only come back if shutdown writes the
    // file too.
    engine.Restart();
    SettingsStore& settings = engine->Settings();
    EXPECT_EQ(settings.GetInt("FPS", 60), 120);
    EXPECT_FLOAT_EQ(settings.GetFloat("BGMVolme", 85), 42.5f);
    EXPECT_EQ(settings.GetString("Nick"), "勇者");
    EXPECT_EQ(settings.GetInt("Repeat"), 1);
    EXPECT_EQ(settings.GetInt("TimeScale", 1), 1);
}

TEST(SettingsStoreTest, AKeyReadAsAnotherKindGivesTheDefaultAndDeleteForgets) {
    TemporaryFolder folder;
    ScopedConsoleCapture console;
    SettingsStore settings(folder.Path() / "s.json");
    settings.SetFloat("Volume", 0.5f);
    // The key holds a float, so the other kinds get the caller's default and not a converted 0 or
    // "0.5".
    EXPECT_EQ(settings.GetInt("Volume", 7), 7);
    EXPECT_EQ(settings.GetString("Volume", "d"), "d");
    settings.SetInt("Volume", 3);  // a key holds one kind: the last set
    EXPECT_EQ(settings.GetInt("Volume"), 3);
    EXPECT_FLOAT_EQ(settings.GetFloat("Volume", -1), -1);
    settings.DeleteKey("Volume");
    EXPECT_FALSE(settings.HasKey("Volume"));
}

TEST(SettingsStoreTest, MissingOrCorruptFileGivesDefaultsAndALoggedLine) {
    struct Case {
        const char* content;  // null: no file
        const char* logged;
        LogLevel level;
    };
    // "[1, 2]" is valid JSON but not an object with keys, so it counts as unreadable like the
    // empty file. A missing file is merely Info, as on a first start.
    const Case cases[] = {
        {nullptr, "No settings file", LogLevel::Info},
        {"{ not json", "unreadable", LogLevel::Warning},
        {"", "unreadable", LogLevel::Warning},
        {"[1, 2]", "unreadable", LogLevel::Warning},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content ? c.content : "(missing)");
        TemporaryFolder folder;
        ScopedConsoleCapture console;
        if (c.content) folder.WriteFile("settings.json", c.content);
        SettingsStore settings(folder.Path() / "settings.json");
        EXPECT_EQ(settings.GetInt("FPS", 60), 60);
        EXPECT_EQ(console.Count(c.level, c.logged), 1u);
        // The store works on and replaces the bad file.
        settings.SetInt("FPS", 30);
        settings.Save();
        // A second store has nothing in memory, so the 30 must come from the replaced file.
        SettingsStore reloaded(folder.Path() / "settings.json");
        EXPECT_EQ(reloaded.GetInt("FPS"), 30);
    }
}

TEST(SettingsStoreTest, BadEntriesAreLeftOutAndTheGoodOnesKept) {
    TemporaryFolder folder;
    ScopedConsoleCapture console;
    // "Big" does not fit 32 bits (the limit is 2147483647), and "Odd" is a bare number without an
    // object naming its kind.
    folder.WriteFile(
        "settings.json",
        R"({"FPS": {"int": 30}, "Big": {"int": 99999999999}, "Odd": 5, "Name": {"string": "x"}})");
    SettingsStore settings(folder.Path() / "settings.json");
    EXPECT_EQ(settings.GetInt("FPS"), 30);
    EXPECT_EQ(settings.GetString("Name"), "x");
    EXPECT_FALSE(settings.HasKey("Big"));
    EXPECT_FALSE(settings.HasKey("Odd"));
    // Both bad entries are reported together in one line.
    EXPECT_EQ(console.Count(LogLevel::Warning, "2 unreadable entries"), 1u);
}

}  // namespace
}  // namespace platform
