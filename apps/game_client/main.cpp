// The headless game client: plays the game against a game server and prints what its windows show after
// every step. See UsageText for the options.

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "apps/game_client/ClientOptions.h"
#include "apps/game_client/DefaultPlayThrough.h"
#include "apps/game_client/GameSession.h"
#include "apps/game_client/PlayRunner.h"
#include "apps/game_client/PlayScript.h"

namespace {

// Exit codes: the play-through failed, the arguments are wrong, the game could not start.
constexpr int kPlayFailed = 1;
constexpr int kUsage = 2;
constexpr int kNoStart = 3;

bool ReadScript(const std::string& path, std::string& text, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the script " + path;
        return false;
    }
    std::ostringstream read;
    read << in.rdbuf();
    text = read.str();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace game_client;
    // Lines in order with the error lines, also through a pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::string error;
    const auto options = ParseClientOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::fprintf(stderr, "game_client: %s\n\n%s", error.c_str(), UsageText(DefaultWorld()).c_str());
        return kUsage;
    }
    if (options->help) {
        std::fputs(UsageText(DefaultWorld()).c_str(), stdout);
        return 0;
    }

    std::string text = std::string(kDefaultPlayThrough);
    const std::string scriptName = options->script.empty() ? "the default play-through" : options->script;
    if (!options->script.empty() && !ReadScript(options->script, text, error)) {
        std::fprintf(stderr, "game_client: %s\n", error.c_str());
        return kUsage;
    }
    PlayScriptError scriptError;
    const auto script = PlayScript::Parse(text, &scriptError);
    if (!script) {
        std::fprintf(stderr, "game_client: %s, line %zu: %s\n", scriptName.c_str(), scriptError.line,
                     scriptError.message.c_str());
        return kUsage;
    }

    std::printf("Tessera game client (headless): playing %s\n", scriptName.c_str());
    auto session = GameSession::Start(*options, stdout, error);
    if (!session) {
        std::fprintf(stderr, "game_client: %s\n", error.c_str());
        return kNoStart;
    }
    PlaySettings settings;
    settings.realtime = options->realtime;
    PlayRunner runner(session->Engine(), stdout, settings);
    // The first scene as it stands before any action.
    runner.RunFor(settings.frameTime);
    runner.ReportChanges();
    if (!runner.Run(*script, error)) {
        std::fprintf(stderr, "game_client: %s: %s\n", scriptName.c_str(), error.c_str());
        return kPlayFailed;
    }
    std::printf("done: %s played to its end\n", scriptName.c_str());
    return 0;
}
