#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "apps/game_client/ClientOptions.h"

namespace platform {
class Engine;
}
namespace fixture {
class FixtureServer;
}

namespace game_client {

// One run of the game: the fixture server in this process when no other server is named, the headless
// player with the store and ad stand-ins, the game's scenes, and the first scene loaded. Says on `out`
// what runs, against which server and world, as which account and where the console goes. Main thread.
class GameSession {
public:
    // Starts everything; null with `error` (what failed and what to do) when it cannot.
    static std::unique_ptr<GameSession> Start(const ClientOptions& options, std::FILE* out,
                                              std::string& error);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    platform::Engine& Engine() { return *engine_; }
    // The in-process server, or null when playing against another.
    fixture::FixtureServer* Server() { return server_.get(); }

private:
    GameSession() = default;

    std::unique_ptr<fixture::FixtureServer> server_;
    std::unique_ptr<platform::Engine> engine_;
};

// The fixture world played when none is named.
std::string DefaultWorld();

}  // namespace game_client
