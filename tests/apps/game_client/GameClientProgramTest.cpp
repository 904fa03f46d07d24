// The game client as a user runs it: the default play-through and an example script against the
// in-process fixture server, scripts that stop with their line, the fixture server started as its own
// program, a server that is not there, and the help text.

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/apps/game_client/ChildProcess.h"

namespace game_client::testing {
namespace {

// Exit statuses of the client: an action failed during play, or no server could be reached. A
// refused script or option gives 2, written out in the tests below.
constexpr int kPlayFailed = 1;
constexpr int kNoStart = 3;

// Gives each test its own data directory, which With passes to the client and WriteScript writes
// into.
class GameClientProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        data =
            std::filesystem::path(::testing::TempDir()) /
            ("game_client_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clearing at the start rather than the end means leftovers of an earlier run can't
        // satisfy a check, such as the one for the log file, while the files of the last run stay
        // for inspection.
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
    }

    // Takes the arguments by value, so the data option is appended to a copy.
    std::vector<std::string> With(std::vector<std::string> arguments) const {
        arguments.insert(arguments.end(), {"--data", data.string()});
        return arguments;
    }

    std::string WriteScript(const std::string& text) const {
        // There is one script file per test, and each call overwrites it. The temporary stream
        // closes at the end of its statement, so the text is written out before a child opens the
        // path.
        const std::filesystem::path path = data / "script.play";
        std::ofstream(path) << text;
        return path.string();
    }

    std::filesystem::path data;
};

// The positions of the window sections in `output`, which must all be there, in this order.
void ExpectInOrder(const std::string& output, const std::vector<std::string>& parts) {
    size_t at = 0;
    for (const std::string& part : parts) {
        // The search resumes after the previous match, so a part listed twice must appear twice.
        // The assertion leaves only this helper; the calling test carries on.
        const size_t found = output.find(part, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << part << "\n" << output;
        at = found + part.size();
    }
}

TEST_F(GameClientProgramTest, TheDefaultPlayThroughShowsTheWindowsInOrderAndNoSecret) {
    // No script and no host are given, which selects the default play-through and the server
    // inside the client's process.
    const auto [status, output] = RunToEnd(GAME_CLIENT_PROGRAM, With({}));
    ASSERT_EQ(status, 0) << output;
    // The first part stops at the colon because the port after it is not fixed.
    ExpectInOrder(output, {"server: fixture game server in this process on 127.0.0.1:", "== UI_Login ==",
                           "欢迎您![demo]!", "== UI_Main ==", "CoinTmp: text", "NickTmp: text \"试玩玩家\"",
                           "== UI_Map ==", "== UI_Game ==", "== UI_Win ==", "本局造成伤害:",
                           "(closed UI_Win)", "done: the default play-through played to its end"});
    // The stand-ins' settings values and the store profile stay out of what is printed; the console
    // went to the log file.
    for (const char* secret :
         {"standin-token", "standin-key", "standin-client", "test-union-id", "\"openId\""}) {
        EXPECT_EQ(output.find(secret), std::string::npos) << secret;
    }
    EXPECT_TRUE(std::filesystem::exists(data / "game_client.log"));
}

TEST_F(GameClientProgramTest, TheExampleScriptPlaysToItsEnd) {
    const auto [status, output] = RunToEnd(
        GAME_CLIENT_PROGRAM, With({"--script", std::string(GAME_CLIENT_EXAMPLES) + "/lobby_tour.play"}));
    ASSERT_EQ(status, 0) << output;
    // The last parts follow the tree printer's form: object name, colon, then the start of the
    // widget's Describe text.
    ExpectInOrder(output, {"== UI_Login ==", "== UI_Main ==", "> print UI_PlayerData", "== UI_PlayerData ==",
                           "== UI_Setting ==", "Repeat_Toggle: toggle on", "bgm_slider: slider 40"});
}

TEST_F(GameClientProgramTest, AFailingActionStopsTheScriptWithItsLine) {
    const std::string signIn = "until window UI_Login\nclick UI_Login/Btn_Login\nuntil text 欢迎您\n";
    const std::pair<std::string, std::string> cases[] = {
        {signIn + "click UI_Login/Btn_Nowhere\n",
         "line 4: click UI_Login/Btn_Nowhere: no widget 'Btn_Nowhere' in UI_Login"},
        {signIn + "click UI_Main/Menu/Btn_Bag\n",
         "line 4: click UI_Main/Menu/Btn_Bag: 'UI_Main' is not open"},
        {signIn + "# the version\nexpect UI_Login/Tex_GameVersion 游戏版本号:9.9\n",
         "line 5: expect UI_Login/Tex_GameVersion 游戏版本号:9.9: 'UI_Login/Tex_GameVersion' shows "
         "\"游戏版本号:1.0.0\""},
        {"until 2 window UI_Main\n", "line 1: until 2 window UI_Main: 'UI_Main' did not open within 2 s"},
        {"slide UI_Login/Tex_Info 3\n",
         "line 1: slide UI_Login/Tex_Info 3: 'UI_Login/Tex_Info' is not a slider"},
    };
    for (const auto& [script, message] : cases) {
        SCOPED_TRACE(script);
        const auto [status, output] = RunToEnd(GAME_CLIENT_PROGRAM, With({"--script", WriteScript(script)}));
        // Expectations rather than assertions let the remaining cases run after one fails; the
        // trace names the script concerned.
        EXPECT_EQ(status, kPlayFailed) << output;
        EXPECT_NE(output.find(message), std::string::npos) << output;
    }
}

TEST_F(GameClientProgramTest, AScriptThatDoesNotReadIsRefusedBeforeAnythingStarts) {
    // The first line is valid and the error is on the second, so the missing "server:" output
    // shows that the whole script is read before a server is announced.
    const auto [status, output] =
        RunToEnd(GAME_CLIENT_PROGRAM, With({"--script", WriteScript("wait 1\nfly away\n")}));
    EXPECT_EQ(status, 2);
    EXPECT_NE(output.find("line 2: unknown action 'fly'"), std::string::npos) << output;
    EXPECT_EQ(output.find("server:"), std::string::npos) << output;
}

TEST_F(GameClientProgramTest, PlaysAgainstTheFixtureServerStartedAsItsOwnProgram) {
    // Port 0 leaves the choice of a free port to the system, so the real number has to be read
    // from the server's output.
    ChildProcess server(FIXTURE_SERVER_PROGRAM, {"--port", "0", "--world", TESSERA_DEMO_WORLD_FOR_TESTS});
    ASSERT_TRUE(server.Started());
    const auto deadline = std::chrono::steady_clock::now() + kRunBound;
    std::string port;
    // ReadLine gives nothing at the end of the output or at the deadline. The port then stays
    // empty, and the assertion below prints what the server wrote.
    while (auto line = server.ReadLine(deadline)) {
        const size_t at = line->find("on TCP port ");
        if (at == std::string::npos) continue;
        // The marker is 12 characters long. For "on TCP port 4100;" at position 0 the semicolon is
        // at 16, so 16 - 0 - 12 = 4 characters are taken: "4100".
        port = line->substr(at + 12, line->find(';', at) - at - 12);
        break;
    }
    ASSERT_FALSE(port.empty()) << server.Output();
    const auto [status, output] =
        RunToEnd(GAME_CLIENT_PROGRAM, With({"--host", "127.0.0.1", "--port", port}));
    EXPECT_EQ(status, 0) << output;
    ExpectInOrder(output, {"server: 127.0.0.1:" + port, "== UI_Login ==", "== UI_Main =="});
    server.Stop();
    // Finish reports 128 plus the signal number for a child killed by a signal, so 0 means the
    // server handled the SIGTERM from Stop and exited by itself.
    EXPECT_EQ(server.Finish(), 0);
}

TEST_F(GameClientProgramTest, AServerThatIsNotThereGivesAClearMessageAndExits) {
    // A port that nothing listens on: bound, then closed.
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // The address was zero-initialised, so its port is 0 and bind picks a free one; getsockname
    // then reads back which.
    ASSERT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size), 0);
    // The port is stored in network byte order and must be converted before it is printed.
    const std::string port = std::to_string(ntohs(address.sin_port));
    close(probe);
    const auto [status, output] =
        RunToEnd(GAME_CLIENT_PROGRAM, With({"--host", "127.0.0.1", "--port", port}));
    EXPECT_EQ(status, kNoStart);
    EXPECT_NE(output.find("no game server answers at 127.0.0.1:" + port), std::string::npos) << output;
}

TEST_F(GameClientProgramTest, HelpListsEveryOptionAndABadOneIsRefused) {
    const auto [status, output] = RunToEnd(GAME_CLIENT_PROGRAM, {"--help"});
    EXPECT_EQ(status, 0);
    for (const char* option : {"--script", "--host", "--port", "--world", "--account", "--realtime", "--seed",
                               "--verbose", "--log", "--data", "--assets", "--help"}) {
        EXPECT_NE(output.find(option), std::string::npos) << option;
    }
    // 70000 lies above 65535, the largest TCP port, so the option is refused with status 2 rather
    // than the status for an absent server.
    const auto [refused, message] = RunToEnd(GAME_CLIENT_PROGRAM, {"--port", "70000", "--host", "x"});
    EXPECT_EQ(refused, 2);
    EXPECT_NE(message.find("--port must be from 1 to 65535"), std::string::npos) << message;
}

}  // namespace
}  // namespace game_client::testing
