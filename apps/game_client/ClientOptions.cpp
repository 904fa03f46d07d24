#include "apps/game_client/ClientOptions.h"

#include <charconv>

#include <fmt/format.h>

namespace game_client {
namespace {

template <class T>
bool ParseWhole(std::string_view text, T low, T high, T& out) {
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) return false;
    out = value;
    return true;
}

}  // namespace

std::string UsageText(std::string_view defaultWorld) {
    return fmt::format(
        "usage: game_client [options]\n"
        "\n"
        "Plays the game headless and prints what its windows show after every step. Without --host it\n"
        "starts a fixture game server in this process on 127.0.0.1 and plays against it.\n"
        "\n"
        "  --script FILE   play the user actions of FILE instead of the default play-through\n"
        "                  (one per line: click, type, toggle, slide, select, wait, until, print, expect)\n"
        "  --host H        play against the game server at H (with --port)\n"
        "  --port P        that server's TCP port\n"
        "  --world FILE    the in-process fixture server's world (default {})\n"
        "  --account ID    the store account to sign in as (default demo)\n"
        "  --realtime      run at the target frame rate instead of as fast as the CPU allows\n"
        "  --seed N        fix the game's random draws\n"
        "  --verbose       print the developer console here instead of to the log file\n"
        "  --log FILE      the developer console's log file (default game_client.log in the data folder)\n"
        "  --data DIR      persistent-data folder (default $TESSERA_DATA_DIR, else ~/.local/share/tessera)\n"
        "  --assets DIR    resource folder (default assets)\n"
        "  --help          this text\n",
        defaultWorld);
}

std::optional<ClientOptions> ParseClientOptions(const std::vector<std::string>& arguments,
                                                std::string& error) {
    ClientOptions options;
    bool hasPort = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        if (name == "--help" || name == "-h") {
            options.help = true;
            continue;
        }
        if (name == "--realtime") {
            options.realtime = true;
            continue;
        }
        if (name == "--verbose") {
            options.verbose = true;
            continue;
        }
        if (i + 1 >= arguments.size()) {
            error = name.starts_with("--") ? fmt::format("{} needs a value", name)
                                           : fmt::format("unknown argument '{}'", name);
            return std::nullopt;
        }
        const std::string& value = arguments[++i];
        if (name == "--host") {
            options.host = value;
        } else if (name == "--port") {
            if (!ParseWhole<uint16_t>(value, 1, 65535, options.port)) {
                error = fmt::format("--port must be from 1 to 65535, not '{}'", value);
                return std::nullopt;
            }
            hasPort = true;
        } else if (name == "--seed") {
            uint32_t seed = 0;
            if (!ParseWhole<uint32_t>(value, 0, UINT32_MAX, seed)) {
                error =
                    fmt::format("--seed must be a whole number from 0 to {}, not '{}'", UINT32_MAX, value);
                return std::nullopt;
            }
            options.seed = seed;
        } else if (name == "--script") {
            options.script = value;
        } else if (name == "--world") {
            options.world = value;
        } else if (name == "--account") {
            options.account = value;
        } else if (name == "--log") {
            options.logFile = value;
        } else if (name == "--data") {
            options.dataDir = value;
        } else if (name == "--assets") {
            options.assetsDir = value;
        } else {
            error = fmt::format("unknown option '{}'", name);
            return std::nullopt;
        }
    }
    if (options.host.empty() != !hasPort) {
        error = "--host and --port go together";
        return std::nullopt;
    }
    if (!options.host.empty() && !options.world.empty()) {
        error = "--world is the in-process server's world; it does not go with --host";
        return std::nullopt;
    }
    if (options.account.empty()) {
        error = "--account needs a non-empty id";
        return std::nullopt;
    }
    return options;
}

}  // namespace game_client
