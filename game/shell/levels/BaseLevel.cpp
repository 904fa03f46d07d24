/*
 * Drives the course that level kinds share: load the scene, fill both sides, play the start
 * animation, and finish once with a victory or a defeat. Initialize registers the end handler,
 * Start launches Run as a detached task, and the animation's callback launches the opening skill
 * sequence. The "GameEnd" event leads to End, which halts the battle and then either awaits the
 * derived kind's EndBattle or shows the defeat dialog. Enemies, background and rewards come from
 * the derived kind through virtual calls. A shared_ptr must own the level before Initialize,
 * because Initialize, Start and End all take shared ownership of it.
 */
#include "game/shell/levels/BaseLevel.h"

#include <exception>

#include <fmt/format.h>

#include "game/data/records/UserinfoData.h"
#include "game/shell/AudioManager.h"
#include "game/shell/EventComponent.h"
#include "game/shell/Global.h"
#include "game/shell/PopMessageMananger.h"
#include "game/shell/RoleManager.h"
#include "game/shell/UIComponent.h"
#include "game/shell/battle/BattleManager.h"
#include "game/shell/battle/BattleStage.h"
#include "game/shell/battle/EntityPosManager.h"
#include "game/shell/battle/EntitySpawnManager.h"
#include "game/shell/battle/GameEntity.h"
#include "game/shell/battle/GameManager.h"
#include "game/shell/battle/PerformanceManager.h"
#include "game/shell/levels/LevelHooks.h"
#include "game/shell/ui/WindowArgs.h"
#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/tasks/FrameAwaiters.h"

namespace game {

using SrcFramework::Runtime::Component::EventComponent;
using SrcFramework::Runtime::Component::UIComponent;

void BaseLevel::Initialize() {
    // The handler holds the level: it is the level's owner until End unregisters it or the next level
    // replaces it.
    std::weak_ptr<BaseLevel> weak = weak_from_this();
    // An object that no shared_ptr owns yields an empty pointer here, so a level made on the stack
    // or with plain new stops with a clear message and registers nothing.
    std::shared_ptr<BaseLevel> self = weak.lock();
    if (!self) throw platform::InvalidOperationException("A level is made through its kind's Create.");
    EventComponent::RegisterSingle(SrcFramework::BattleStage::kGameEnd,
                                   [self](const EventComponent::Args& args) {
                                       // Event arguments carry no static type, so the outcome is
                                       // checked before Get; a malformed event is logged and
                                       // leaves the level running.
                                       if (args.empty() || !args[0].Is<bool>()) {
                                           platform::Console::LogError("GameEnd without its outcome");
                                           return;
                                       }
                                       self->End(args[0].Get<bool>());
                                   });
    SrcFramework::GameManager::I()->TotalDamage = 0;
}

void BaseLevel::Start() {
    // The shared pointer is passed by value and kept in the coroutine's frame, so the level
    // survives the awaits although the task itself is forgotten.
    Run(shared_from_this()).Forget();
}

platform::Task<> BaseLevel::Run(std::shared_ptr<BaseLevel> self) {
    AudioManager::I()->PlayBGM(AudioType::Battle);
    platform::Engine& engine = platform::Engine::Current();
    const auto loading = engine.Scenes().LoadAsync(kBattleScene);
    // A null handle counts as done, so the wait finishes and the check after it throws; otherwise
    // IsDone would be called on null.
    auto loaded = platform::WaitUntil([loading] { return loading == nullptr || loading->IsDone(); });
    co_await loaded;
    if (loading == nullptr) throw platform::InvalidOperationException("The battle scene could not load.");
    UIComponent::CloseAllUI();
    if (auto* hud = dynamic_cast<ILevelHud*>(UIComponent::OpenUI("UI_Game"))) hud->InitFetter();
    SrcFramework::EntityPosManager::I()->SwitchBackground(BackgroundIndex());
    GeneratePlayers();
    GenerateEnemys();
    // The animation's callback holds the level only weakly, so a pending callback does not prolong
    // its life; if the level has gone by then, the opening sequence is skipped.
    std::weak_ptr<BaseLevel> weak = self;
    SrcFramework::PerformanceManager::I()->PlayBattleStartAnim(
        [weak] {
            if (auto level = weak.lock()) level->OnStartAnimCompelete();
        },
        true);
    AfterStart();
}

void BaseLevel::GeneratePlayers() {
    auto& spawner = *SrcFramework::EntitySpawnManager::I();
    auto& game = *SrcFramework::GameManager::I();
    spawner.ClearEntity(1);
    const auto& player = Global::player();
    const auto& formation = RoleManager::I()->roleList_Battle;
    for (size_t slot = 0; slot < formation.size(); ++slot) {
        const auto& role = formation[slot];
        // Empty and rejected slots still advance `slot`, so later fighters keep their formation
        // positions. With the formation {A, null, B}, B is spawned at position 2 but its handle
        // goes into the second empty entry of game.player.
        if (role == nullptr) continue;
        std::shared_ptr<Ashgrove::RoleData> record;
        if (player == nullptr || !player->roles_data.TryGetValue(role->EntityId, record) || !record) {
            platform::Console::LogError(fmt::format("角色 {0} 不属于玩家, 未出战", role->EntityId));
            continue;
        }
        SrcFramework::GameEntity* fighter =
            spawner.GenerateEntity(role, static_cast<int32_t>(slot), true, record->Level());
        PutInFirstEmpty(game.player, fighter);
    }
    game.AddFetter();
}

void BaseLevel::PutInFirstEmpty(std::vector<platform::Handle<SrcFramework::GameEntity>>& side,
                                SrcFramework::GameEntity* fighter) {
    if (fighter == nullptr) return;
    // The vector is not grown here: its size is the side's capacity, and a fighter that finds no
    // empty handle is logged and left out of the side.
    for (auto& slot : side) {
        if (!slot) {
            slot = fighter;
            return;
        }
    }
    platform::Console::LogError("No empty slot for a fighter");
}

void BaseLevel::OnStartAnimCompelete() {
    auto& game = *SrcFramework::GameManager::I();
    openingSequence = game.ReleaseSkill();
    if (!openingSequence.IsCompleted()) openingSequence.BindTo(game);
}

void BaseLevel::End(bool isSuccess) {
    // The flag is tested and set before anything else, so a second call returns here and the
    // reward is requested at most once per level.
    if (isEnd) return;
    isEnd = true;
    // Unregistering drops the handler that owns this level; it lives on through `self`.
    std::shared_ptr<BaseLevel> self = shared_from_this();
    EventComponent::UnRegister(SrcFramework::BattleStage::kGameEnd);
    SrcFramework::GameManager::I()->GamePause = true;
    SrcFramework::BattleManager::I()->ClearAction();
    // When the battle ends before the animation's callback has run, openingSequence is still a
    // default task; IsValid keeps Cancel away from it.
    if (openingSequence.IsValid() && !openingSequence.IsCompleted()) openingSequence.Cancel();
    if (isSuccess) {
        BeforeReward();
        // EndBattle is a member coroutine and holds just a plain `this`. Keep carries the shared
        // pointer beside it, so the level outlives the wait for the server.
        Keep(self, EndBattle()).Forget();
        return;
    }
    PopMessageMananger::I()->ShowDialog(kDefeatText, "", &BackToLobby, {});
}

platform::Task<> BaseLevel::Keep(std::shared_ptr<BaseLevel> self, platform::Task<> work) {
    (void)self;
    co_await work;
}

void BaseLevel::BackToLobby() {
    platform::Engine& engine = platform::Engine::Current();
    engine.Scenes().Load(kLobbyScene);
    UIComponent::CloseAllUI();
    UIComponent::OpenUI("UI_Main");
    // The time scale belongs to the engine and not to the level, so a sped-up battle would
    // otherwise carry its speed into the lobby.
    engine.Time().SetTimeScale(1);
}

void BaseLevel::OpenResult(std::shared_ptr<UIWinArg> arg) {
    UIComponent::CloseAllUI();
    UIComponent::OpenUI("UI_Win", SrcFramework::UI::UILayerType::Middle, {}, std::move(arg));
}

}  // namespace game
