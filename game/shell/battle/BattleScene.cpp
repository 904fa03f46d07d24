/*
 * Assembles the battle scene in code. Register gives the engine the effect and entity templates
 * and the builder; Build then runs for a scene load. The camera, the background layers and the
 * text displays are created anew each time, while the managers come through Ensure, which
 * configures an instance only when it has just been made. Data assets are registered first,
 * because the background and pool lists are loaded from them further down.
 */
#include "game/shell/battle/BattleScene.h"

#include <string>

#include "game/shell/BackGroundMove.h"
#include "game/shell/PoolManager.h"
#include "game/shell/battle/BattleAssets.h"
#include "game/shell/battle/BattleManager.h"
#include "game/shell/battle/BattleStage.h"
#include "game/shell/battle/BuffManager.h"
#include "game/shell/battle/CameraSize.h"
#include "game/shell/battle/EntityPosManager.h"
#include "game/shell/battle/EntitySpawnManager.h"
#include "game/shell/battle/GameManager.h"
#include "game/shell/battle/PerformanceManager.h"
#include "game/shell/battle/SkillEnums.h"
#include "game/shell/battle/SkillManager.h"
#include "game/shell/battle/Slime.h"
#include "game/shell/battle/StageAssetLoader.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/SpriteRenderer.h"

namespace SrcFramework {

namespace {

// The scene values (written down in assets/场景数据/README.md).
constexpr float kWaitTime = 0.5f;
constexpr float kShakeSeconds = 0.2f;
constexpr float kShakeStrength = 0.3f;
// Width / height, read by CameraSize. On a 1080 x 2400 screen the aspect is 0.45, narrower than
// this, so the size becomes 10 / (0.45 / 0.5625) = 12.5; at 1080 x 1920 it stays 10.
constexpr float kDesignAspect = 0.5625f;
constexpr float kDesignSize = 10;
// Texture units per second of game time that the background layers scroll while the battle runs.
constexpr float kBackgroundSpeed = 0.05f;
constexpr platform::Vector3 kCameraHome{0, 0, -50};
constexpr const char* kPoisonIcon = "图标/Buff/Buff_30030";

// Four slots, mirrored about x = 0 by `side`: -1 gives x = -2, -2, -5, -5 and 1 gives 2, 2, 5, 5.
// The pair nearer the centre comes first, and within a pair the upper slot.
std::vector<platform::Vector3> Formation(float side) {
    return {{2 * side, 1.5f, 0}, {2 * side, -1.5f, 0}, {5 * side, 1.5f, 0}, {5 * side, -1.5f, 0}};
}

// Shared by the effect kinds and the summon effect; the renderer gets no sprite here.
void BuildEffect(platform::SceneObject& root) {
    root.AddComponent<platform::SpriteRenderer>();
}

// T made with its scene values on the first build; later builds find it as the last battle left it.
template <class T, class Configure>
T& Ensure(Configure configure) {
    // Asked before T::I(), which makes a missing instance: afterwards the list would not be empty
    // and the scene values would never be applied.
    const bool made = T::FindInstances().empty();
    T& manager = *T::I();
    if (made) configure(manager);
    return manager;
}

platform::Handle<platform::FloatingNumberDisplay> Display(platform::Engine& engine, const char* name) {
    return engine.CreateObject(name).AddComponent<platform::FloatingNumberDisplay>();
}

}  // namespace

void BattleScene::Register(platform::Engine& engine) {
    EntitySpawnManager::RegisterTemplates(engine);
    // Template paths come from the enum's member names, so a member named 灼烧 is registered as
    // "Prefabs/Effect/灼烧". Renaming a member changes its path.
    for (const cfg::EnumMember& kind : cfg::EnumTraits<PoolType>::members) {
        engine.Assets().RegisterTemplate(std::string("Prefabs/Effect/") + kind.name, &BuildEffect);
    }
    engine.Assets().RegisterTemplate(Slime::kSummonEffect, &BuildEffect);
    engine.Scenes().Register(kSceneName, &Build);
}

void BattleScene::Build(platform::Engine& engine) {
    platform::DataAssets& assets = engine.Assets().Data();
    // BattleStage::FirstMonster makes this same call again, so the registration has to tolerate
    // repetition.
    BattleAssets::Register(assets);

    platform::SceneObject& eye = engine.CreateObject("Main Camera");
    // CameraSize uses the camera on its own object only while this tag is set; without it, each
    // frame would fall back to looking up the main camera.
    eye.SetTag("MainCamera");
    eye.GetTransform().SetPosition(kCameraHome);
    auto& camera = eye.AddComponent<platform::Camera>();
    camera.orthographic = true;
    auto& fitter = eye.AddComponent<CameraSize>();
    fitter.design_AspectRatio = kDesignAspect;
    fitter.design_CameraSize = kDesignSize;

    for (const char* name : EntityPosManager::kLayerNames) {
        platform::SceneObject& layer = engine.CreateObject(name);
        layer.AddComponent<platform::SpriteRenderer>();
        layer.AddComponent<game::BackGroundMove>().MoveSpeed = kBackgroundSpeed;
    }

    Ensure<BattleManager>([](BattleManager& queue) {
        queue.waitTime = kWaitTime;
        queue.isCanExce = true;
    });
    GameManager& game = Ensure<GameManager>([](GameManager& manager) { manager.GamePause = true; });
    // The displays belong to the scene: each load gives the manager the new scene's.
    game.DNM_Text = Display(engine, "DNM_Text");
    game.TRE_Text = Display(engine, "TRE_Text");
    game.BF_Text = Display(engine, "BF_Text");
    // The formations and sprites are set on the first build only. If the background list can't be
    // loaded, bgSprites is left as it was and the build goes on.
    Ensure<EntityPosManager>([&](EntityPosManager& positions) {
        positions.player = Formation(-1);
        positions.enemy = Formation(1);
        engine.CreateObject("PlayerOri", &positions.GetSceneObject());
        engine.CreateObject("MonsterOri", &positions.GetSceneObject());
        if (auto backgrounds = assets.Load<SpriteList>(BattleAssets::kBackgrounds)) {
            positions.bgSprites = backgrounds->sprites;
        }
    });
    // There are no values to set; the call makes sure the manager exists before an entity is
    // generated.
    Ensure<EntitySpawnManager>([](EntitySpawnManager&) {});
    // The first scene's pool manager (its toast pool) is kept across loads: the effect pools join it
    // on the first battle.
    game::PoolManager& pools = *game::PoolManager::I();
    // Pools left by an earlier build skip the whole block, so they are not built twice. Without
    // the list asset, BuildPools still runs, on pool_list as it stands.
    if (pools.Pools.empty()) {
        if (auto list = assets.Load<PoolList>(BattleAssets::kPoolList)) pools.pool_list = list->pools;
        pools.BuildPools();
    }
    Ensure<PerformanceManager>([](PerformanceManager& performance) {
        performance.duration = kShakeSeconds;
        performance.strength = kShakeStrength;
    });
    Ensure<SkillManager>([](SkillManager&) {});
    // The poison icon takes index 0 of BuffIcons. If the sprite doesn't load, nothing is pushed
    // and BattleStage::BuffIcon(0) returns null.
    Ensure<BattleStage>([&](BattleStage& stage) {
        if (auto icon = engine.Assets().LoadSprite(kPoisonIcon)) stage.BuffIcons.push_back(icon);
    });
    // Starts the buff clock: BuffManager's OnFrame and Walk return at once while this flag is
    // false.
    Ensure<BuffManager>([](BuffManager& buffs) { buffs.isStart = true; });
}

}  // namespace SrcFramework
