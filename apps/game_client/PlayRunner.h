#pragma once

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "apps/game_client/PlayScript.h"
#include "apps/game_client/ScreenReport.h"

namespace platform {
class Engine;
}

namespace game_client {

struct PlaySettings {
    // Seconds of one frame; every frame advances the game by exactly this much.
    float frameTime = 1.0f / 60;
    // Paces frames to the wall clock instead of running them as fast as the CPU allows.
    bool realtime = false;
    // The least wall-clock time an `until` keeps trying before it gives up, whatever its game-time bound:
    // answers from a server come in wall-clock time, which fast frames outrun.
    std::chrono::milliseconds untilFloor{10000};
};

// Plays a script's actions on the running game: finds each widget by its path below an open window,
// acts on it as a finger would, runs frames, and after every action writes what changed on screen to
// `out` (see ScreenReport). Main thread only.
class PlayRunner {
public:
    PlayRunner(platform::Engine& engine, std::FILE* out, PlaySettings settings = {});

    // Runs frames for `seconds` of play (frame time times frames), pacing them when realtime.
    void RunFor(double seconds);
    // Runs frames until `done` holds, for at most `seconds` of play and at least the until floor of wall
    // time; false when it never held.
    bool RunUntil(const std::function<bool()>& done, double seconds);

    // Writes the report of what changed since the last one; returns it too.
    std::string ReportChanges();

    // Runs the actions in order; at the first that fails, stops with `failure` naming its line.
    bool Run(const PlayScript& script, std::string& failure);

private:
    // One action; false with the reason in `failure`.
    bool Perform(const PlayAction& action, std::string& failure);
    void Frame();

    platform::Engine& engine_;
    std::FILE* out_;
    PlaySettings settings_;
    ScreenReport report_;
    std::chrono::steady_clock::time_point nextFrame_;
};

}  // namespace game_client
