#pragma once

#include <cstdint>
#include <string>

namespace platform {
class Engine;
}

namespace game {

// The game's three scenes as scene data: the first scene "Login" (the entry component, the UI root
// with its layers, audio, toasts and icon toasts, the client manager, the game-state holder, the store
// login component and the game manager that opens the login window), the lobby "Lobby" and the battle
// "Game", with every window template the game has. Main thread only.
class GameScenes {
public:
    static constexpr const char* kFirstScene = "Login";
    static constexpr const char* kLobbyScene = "Lobby";

    // What the first scene's components are given.
    struct Settings {
        std::string host = "127.0.0.1";
        int32_t port = 9543;
        // Connect when the client manager starts; the login connects by itself otherwise.
        bool connectAtStart = false;
        std::string version = "1.0.0";
    };

    // Registers the scenes and the templates with `engine`.
    static void Register(platform::Engine& engine, const Settings& settings);
};

}  // namespace game
