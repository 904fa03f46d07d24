#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game_client {

// What the game client was asked to do on its command line.
struct ClientOptions {
    // The game server; empty host: a fixture server started in this process on 127.0.0.1 (any free
    // port) with `world`.
    std::string host;
    uint16_t port = 0;
    std::string world;
    // The store account the stand-in signs in as.
    std::string account = "demo";
    // A play script; empty: the default play-through.
    std::string script;
    bool realtime = false;
    std::optional<uint32_t> seed;
    // The developer console: to `logFile` (default: game_client.log in the data folder) unless verbose.
    bool verbose = false;
    std::string logFile;
    std::string dataDir;
    std::string assetsDir;
    bool help = false;
};

// The --help text: every option with what it does.
std::string UsageText(std::string_view defaultWorld);

// Reads the arguments (without the program name); nothing and `error` on a bad one.
std::optional<ClientOptions> ParseClientOptions(const std::vector<std::string>& arguments,
                                                std::string& error);

}  // namespace game_client
