/*
 * Drives the static network settings, the persist folder helper and the script position reader
 * against the persistent data folder of a test engine. A test writes network.config or leaves it
 * out, then calls a getter; the first getter after Config::Reset loads the file, so the text must
 * be on disk before it. The loaded values are static and shared by the whole process, which is why
 * the fixture resets them on both sides of a test. Warnings logged while loading are gathered in
 * the fixture and counted to show how many lines were rejected.
 */
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/base/config/Config.h"
#include "framework/base/config/PersistHelper.h"
#include "framework/base/config/ScriptHelper.h"
#include "framework/base/logging/NDebug.h"
#include "framework/base/scheduling/MainThreadContext.h"
#include "platform/engine/TestEngine.h"
#include "platform/runtime/Exceptions.h"

namespace Net::Config {
namespace {

// Compared as a whole with the file on disk, so key order, the text after '#' and the final line
// break all count.
constexpr const char* kDefaultFile =
    "useMemoryStream=True#使用运行内存作为缓冲区? 否则使用文件流作为缓冲区\n"
    "baseCapacity=1024#当客户端连接时分配的初始缓冲区大小\n"
    "mainThreadTick=False#在主线程处理所有网络功能? 否则会在多线程进行\n";

// The engine is a member, so it exists before SetUp runs and is still there when TearDown resets
// the settings.
class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Drops values loaded by an earlier test; they would otherwise be returned without a look
        // at this test's file.
        Config::Reset();
        // Runs on the thread of the test itself, the one that later pumps frames for the
        // cross-thread test.
        MainThreadContext::InitializeSynchronizationContext();
        Event::NDebug::LogWarningHandle.Add(
            Event::LogHandler(this, [this](const std::string& line) { warnings.push_back(line); }));
    }
    void TearDown() override {
        // The handler captures this fixture while the handle is static, so leaving it registered
        // would let a later warning write into a destroyed object.
        Event::NDebug::LogWarningHandle.Clear();
        Config::Reset();
    }

    std::filesystem::path File() { return engine->App().PersistentDataPath() / "network.config"; }
    // The temporary stream is flushed and closed at the end of the statement, so the text is on
    // disk on return. An existing file is replaced; binary mode keeps "\r\n" as written.
    void WriteFile(const std::string& text) { std::ofstream(File(), std::ios::binary) << text; }
    // A file that cannot be opened reads as an empty string.
    std::string ReadFile() {
        std::ifstream in(File(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    platform::TestEngine engine;
    std::vector<std::string> warnings;
};

TEST_F(ConfigTest, MissingFileIsWrittenWithTheThreeKeys) {
    // Has to come before the first getter, because that call creates the file.
    EXPECT_FALSE(std::filesystem::exists(File()));
    EXPECT_EQ(Config::BaseCapacity(), 1024);
    EXPECT_TRUE(Config::UseMemoryStream());
    EXPECT_FALSE(Config::MainThreadTick());
    EXPECT_EQ(ReadFile(), kDefaultFile);
    EXPECT_EQ(Config::BasePath(), engine->App().PersistentDataPath().string());
}

TEST_F(ConfigTest, FileReadToItsEndIsLeftAsItWas) {
    // One key and no final line break: the other two keys keep their defaults, and their absence
    // alone does not cause a rewrite.
    WriteFile("useMemoryStream=0#x");
    EXPECT_FALSE(Config::UseMemoryStream());
    EXPECT_EQ(Config::BaseCapacity(), 1024);
    EXPECT_FALSE(Config::MainThreadTick());
    EXPECT_EQ(ReadFile(), "useMemoryStream=0#x");
}

TEST_F(ConfigTest, BoolValues) {
    // Of these values just "0" and "False" turn the setting off. An empty value, an unknown word
    // and "00" all count as true, so the text is not evaluated as a number.
    const std::map<std::string, bool> cases = {{"1", true},       {"yes", true},  {"", true},
                                               {"0", false},      {"TRUE", true}, {"False", false},
                                               {"  true ", true}, {"00", true}};
    for (const auto& [value, expected] : cases) {
        // Without a reset in each round the getter would repeat the value loaded for the first
        // case.
        Config::Reset();
        WriteFile("mainThreadTick=" + value + "#comment\n");
        EXPECT_EQ(Config::MainThreadTick(), expected) << "value '" << value << "'";
    }
}

TEST_F(ConfigTest, ReadingStopsAtABraceAndRewritesTheFile) {
    // Loading ends at the line with the brace: 4096 has been read by then, while
    // mainThreadTick=True below it is not reached and stays False.
    WriteFile("baseCapacity=4096\n{\"json\": true}\nmainThreadTick=True\n");
    EXPECT_EQ(Config::BaseCapacity(), 4096);
    EXPECT_FALSE(Config::MainThreadTick());
    // The new file is built from the values in memory: 4096 survives, the JSON line is gone and
    // the missing useMemoryStream appears with its default.
    EXPECT_EQ(ReadFile(),
              "useMemoryStream=True#使用运行内存作为缓冲区? 否则使用文件流作为缓冲区\n"
              "baseCapacity=4096#当客户端连接时分配的初始缓冲区大小\n"
              "mainThreadTick=False#在主线程处理所有网络功能? 否则会在多线程进行\n");
}

TEST_F(ConfigTest, KeysMatchInAnyCaseWithWhiteSpaceAroundThem) {
    // Also covers a tab before '=', a comment after the number, "\r\n" line ends, a second '=' in
    // a value and a key that no setting uses.
    WriteFile("  BASECAPACITY \t= 2048 # bytes\r\nMainThreadTick=true=ignored\r\nunknownKey=5\r\n");
    EXPECT_EQ(Config::BaseCapacity(), 2048);
    EXPECT_TRUE(Config::MainThreadTick());
}

TEST_F(ConfigTest, BadLinesAreSkippedAndStartUpGoesOn) {
    // The five warnings come from the line without '=' and from four capacities: not a number,
    // negative, too large for 32 bits, and zero. A rejected capacity leaves the default of 1024 in
    // place.
    WriteFile(
        "\n"
        "no equals sign here\n"
        "baseCapacity=abc\n"
        "baseCapacity=-5\n"
        "baseCapacity=99999999999\n"
        "baseCapacity=0\n"
        "mainThreadTick=True\n");
    // The getter is what triggers loading, so an exception from parsing would surface here.
    EXPECT_NO_THROW(EXPECT_EQ(Config::BaseCapacity(), 1024));
    EXPECT_TRUE(Config::MainThreadTick());  // lines after the bad ones are still read
    EXPECT_EQ(warnings.size(), 5u);         // the empty line is skipped silently
    EXPECT_EQ(ReadFile().find("useMemoryStream"), std::string::npos);  // not rewritten
}

TEST_F(ConfigTest, SettersWriteWhenTheyShould) {
    EXPECT_EQ(Config::BaseCapacity(), 1024);
    // The getter above has already created the file; with it removed, any later write shows up as
    // the file coming back.
    std::filesystem::remove(File());
    Config::SetBaseCapacity(1024);  // unchanged: nothing written
    Config::SetMainThreadTick(false);
    EXPECT_FALSE(std::filesystem::exists(File()));
    Config::SetUseMemoryStream(true);  // always writes
    // Setting one value writes all three keys.
    EXPECT_EQ(ReadFile(), kDefaultFile);
    Config::SetBaseCapacity(512);
    // The '#' in the search text marks the end of the number, so 5120 would not match.
    EXPECT_NE(ReadFile().find("baseCapacity=512#"), std::string::npos);
}

TEST_F(ConfigTest, SettingsAndFoldersReadFromAnotherThreadGoThroughTheMainThread) {
    // The worker gets its values only once the main thread has served it, so waiting here without
    // running frames would never finish the read.
    auto read = std::async(std::launch::async,
                           [] { return std::make_pair(Config::BaseCapacity(), Config::DataPath()); });
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // A zero wait only polls the state, leaving this thread free to run the next frame.
    while (read.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready &&
           std::chrono::steady_clock::now() < end) {
        engine->RunFrame(0.02f);
    }
    // Checked before get(), which would block the one thread that runs frames.
    ASSERT_EQ(read.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    const auto [capacity, dataPath] = read.get();
    EXPECT_EQ(capacity, 1024);
    EXPECT_EQ(dataPath, engine->App().DataPath().string());
}

// --- persist folder ---

TEST_F(ConfigTest, PersistHelperRoundTripsAndCreatesItsFolder) {
    using Helper::PersistHelper;
    using Map = std::map<std::string, int>;
    const std::filesystem::path folder = engine->App().PersistentDataPath() / "ProjectSettings" / "tesslink";
    EXPECT_EQ(PersistHelper::GetPath(),
              engine->App().PersistentDataPath().string() + "/ProjectSettings/tesslink/");
    EXPECT_FALSE(PersistHelper::Exists("a.json"));
    const Map fallback = {{"default", 1}};
    // A missing file gives the fallback, and the folder exists afterwards although nothing has
    // been serialized yet.
    EXPECT_EQ(PersistHelper::Deserialize<Map>("a.json", fallback), fallback);
    EXPECT_TRUE(std::filesystem::is_directory(folder));

    PersistHelper::Serialize(Map{{"x", 3}}, "a.json");
    EXPECT_TRUE(PersistHelper::Exists("a.json"));
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(PersistHelper::Deserialize<Map>("a.json"), (Map{{"x", 3}}));
    // A file holding JSON null is treated like a missing one, whereas malformed text throws even
    // though a fallback exists for the other two cases.
    std::ofstream(folder / "null.json") << "null";
    EXPECT_EQ(PersistHelper::Deserialize<Map>("null.json", fallback), fallback);
    std::ofstream(folder / "bad.json") << "{not json";
    EXPECT_ANY_THROW(PersistHelper::Deserialize<Map>("bad.json"));
}

TEST_F(ConfigTest, PersistNamesMayNotLeaveTheFolder) {
    using Helper::PersistHelper;
    // A name must be a plain file name: empty text, "..", either kind of slash and absolute paths
    // are refused alike by writing, reading and the existence check.
    for (const char* name : {"", "../escape.json", "..", "a/b.json", "a\\b.json", "/etc/passwd"}) {
        EXPECT_THROW(PersistHelper::Serialize(1, name), platform::ArgumentException) << name;
        EXPECT_THROW(PersistHelper::Deserialize<int>(name), platform::ArgumentException) << name;
        EXPECT_THROW(PersistHelper::Exists(name), platform::ArgumentException) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(engine->App().PersistentDataPath() / "escape.json"));
}

TEST_F(ConfigTest, ScriptHelperReadsSourcePositions) {
    using Helper::ScriptHelper;
    EXPECT_TRUE(ScriptHelper::Load().empty());
    // The stream does not create directories, so the persist folder has to exist by the time this
    // line opens the file.
    std::ofstream(Helper::PersistHelper::GetFilePath(ScriptHelper::FileName))
        << R"({"Game.Chat.OnMessage": {"FilePath": "Chat.cs", "StartLine": 42}, "Game.X.Y": {}})";
    const ScriptHelper::Map map = ScriptHelper::Load();
    // Stops the test here on a wrong size, since at() would throw for a missing key.
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(map.at("Game.Chat.OnMessage").FilePath, "Chat.cs");
    EXPECT_EQ(map.at("Game.Chat.OnMessage").StartLine, 42);
    // An entry without fields is kept, with its line number at 0.
    EXPECT_EQ(map.at("Game.X.Y").StartLine, 0);
}

}  // namespace
}  // namespace Net::Config
