#pragma once

#include <cstdint>
#include <string>

namespace platform {
class Engine;
}

namespace game {

// The values the first scene gives the client manager and the state holder.
struct GameSceneSettings {
    // The game server the client manager connects to at start.
    std::string host = "127.0.0.1";
    int32_t port = 9543;
    // The client version the login window shows and sends.
    std::string version = "1.0.0";
};

// The game's three scenes as builders registered with the engine: the first scene "Start" (the entry
// component, the state holder, the game manager, the client manager, the window manager on its UI root,
// the audio component, the toasts and their dialog, the pools, the icon toasts and the store login
// component), the lobby "Lobby" and the battle "Game"; and every window and entity template they use.
class GameScenes {
public:
    static constexpr const char* kFirstScene = "Start";
    static constexpr const char* kLobbyScene = "Lobby";

    GameScenes() = delete;

    // Registers the templates and the scene builders; the first scene is then loaded by name.
    static void Register(platform::Engine& engine, const GameSceneSettings& settings);
};

}  // namespace game
