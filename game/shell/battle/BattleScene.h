#pragma once

namespace platform {
class Engine;
}

namespace SrcFramework {

// The battle scene "Game": its builder and the templates it uses (the two entity templates, one effect
// template per effect kind and the summon effect). The managers are made once and kept across loads
// with their scene values (assets/场景数据/README.md); what a battle left (the pause flag, the queue's
// flag) is not reset by a new load. Main thread only.
class BattleScene {
public:
    static constexpr const char* kSceneName = "Game";

    // Registers the scene builder and the templates with `engine`.
    static void Register(platform::Engine& engine);
    // Builds the scene's objects (the builder registered under kSceneName).
    static void Build(platform::Engine& engine);
};

}  // namespace SrcFramework
