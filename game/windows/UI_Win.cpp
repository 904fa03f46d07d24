/*
 * Shows what a battle brought and leads on to the lobby or to the next run. OpenUI checks its
 * argument, has RefreshUI turn the gains into cards through CreateItem, and may then start the
 * RepeatLevel countdown. The running countdown is kept in Repeat_Coroutine so that BackToLobby can
 * stop it.
 */
#include "game/windows/UI_Win.h"

#include <fmt/format.h>

#include "game/data/config/Tables.h"
#include "game/data/records/UserinfoData.h"
#include "game/shell/Global.h"
#include "game/shell/TaskManager.h"
#include "game/shell/UIComponent.h"
#include "game/shell/battle/GameManager.h"
#include "game/shell/levels/BaseLevel.h"
#include "game/windows/LevelIcons.h"
#include "game/windows/UI_Map.h"
#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/runtime/FloatToInt.h"
#include "platform/tasks/FrameAwaiters.h"

namespace game {

namespace {

using SrcFramework::Runtime::Component::UIComponent;

// `amount` x `multiplier` in single precision, truncated toward zero.
int32_t Scaled(int32_t amount, float multiplier) {
    // 5 x 1.5 = 7.5 becomes 7. A float holds whole numbers exactly up to 16777216, so larger
    // amounts can be rounded here even with a multiplier of 1.
    const float product = static_cast<float>(amount) * multiplier;
    return platform::FloatToInt<int32_t>(product);
}

}  // namespace

void UI_Win::OnInit() {
    UIBase::OnInit();
    // The listener holds a handle, not the raw pointer, and does nothing when the handle no longer
    // yields a window.
    platform::Handle<UI_Win> self(this);
    if (CloseBtn)
        CloseBtn->onClick.AddListener([self] {
            if (UI_Win* window = self.Get()) window->BackToLobby();
        });
}

void UI_Win::OpenUI(std::shared_ptr<UIArgBase> arg) {
    UIBase::OpenUI(arg);
    auto result = std::dynamic_pointer_cast<UIWinArg>(arg);
    // A null argument and one of another type both fail the cast; the throw comes before a card is
    // made or the task is reported.
    if (!result) throw platform::ArgumentException("The result window opens with a UIWinArg.", "arg");
    RefreshUI(*result);
    platform::Engine& engine = platform::Engine::Current();
    // The setting defaults to 0, so a player who never stored it gets no countdown. Other result
    // types never repeat, whatever the setting.
    if (result->Type == WinType::Normal && engine.Settings().GetInt(kRepeatKey, 0) != 0) {
        Repeat_Coroutine = RepeatLevel();
        if (!Repeat_Coroutine.IsCompleted()) Repeat_Coroutine.BindTo(*this);
    }
    if (Tex_TotalDamage)
        Tex_TotalDamage->text = fmt::format("本局造成伤害:{0}", SrcFramework::GameManager::I()->TotalDamage);
}

void UI_Win::RefreshUI(const UIWinArg& uiWinArg) {
    if (RewardOri)
        for (platform::SceneObject* child : RewardOri->Children())
            platform::Engine::Current().Destroy(*child);
    const auto& player = Global::player();
    // Both conditions are needed: the player owns role 1010 and the result is a boss victory. The
    // factor reaches the three currencies below; equipment and props are shown unscaled.
    const bool bonus =
        player != nullptr && player->roles_data.ContainsKey(kBonusRole) && uiWinArg.Type == WinType::Boss;
    const float multiplier = bonus ? kBonus : 1.0f;
    // The order here is the order of the currency cards, which come before equipment and props.
    const std::pair<int32_t, size_t> currencies[] = {{uiWinArg.GetCoins, LevelIcons::kCoin},
                                                     {uiWinArg.GetDiamonds, LevelIcons::kDiamond},
                                                     {uiWinArg.GetExpballs, LevelIcons::kExpball}};
    for (const auto& [amount, icon] : currencies)
        if (amount > 0)
            CreateItem(TrophyType::Prop, LevelIcons::Currency(icon), Scaled(amount, multiplier), 0);
    const auto& tables = Global::tables();
    if (uiWinArg.EquipIds) {
        for (int32_t id : *uiWinArg.EquipIds) {
            const auto row = tables.TBEquip.GetOrDefault(id);
            if (!row) {
                // An id the tables lack has no card; the server's pushes still bring the item.
                platform::Console::LogError(fmt::format("No equipment row {0} for a result card", id));
                continue;
            }
            // Equipment cards carry a level and the number 0; currency and prop cards carry a
            // number and level 0.
            CreateItem(TrophyType::Equip, LevelIcons::Equip(row->SpriteName()), 0, row->Level());
        }
    }
    if (uiWinArg.Props) {
        for (const auto& entry : *uiWinArg.Props) {
            // Entries with a count of zero or less get no card and are not looked up, so they log
            // nothing either.
            if (entry.Value < 1) continue;
            const auto row = tables.TBProp.GetOrDefault(entry.Key);
            if (!row) {
                platform::Console::LogError(fmt::format("No prop row {0} for a result card", entry.Key));
                continue;
            }
            CreateItem(TrophyType::Prop, LevelIcons::Prop(row->SpriteName()), entry.Value, 0);
        }
    }
    // Reached for every result type, also when no card was made.
    TaskManager::I()->FinishTask(kResultTask);
}

void UI_Win::CreateItem(TrophyType type, std::shared_ptr<const platform::Sprite> icon, int32_t Num,
                        int32_t Level) {
    // The card becomes a child of RewardOri, which is where the next RefreshUI looks for old cards
    // to destroy.
    platform::SceneObject& card = platform::Engine::Current().Instantiate(prefab, RewardOri.Get());
    if (auto* item = card.GetComponent<TrophyItem>())
        item->SetData(type, std::move(icon), Num, Level, false, false);
}

platform::Task<> UI_Win::RepeatLevel() {
    platform::Engine::Current().Time().SetTimeScale(1);
    // Shows 2, 1 and 0 with a wait after each, so the level restarts after three waits, not two.
    for (int32_t left = kCountdown; left >= 0; --left) {
        if (RepeatText) RepeatText->text = fmt::format("{0}秒后继续关卡挑战!", left);
        auto second = platform::Delay(1);
        co_await second;
    }
    if (RepeatText) RepeatText->text.clear();
    // The restart runs the map window's own start handler, so it needs that panel to exist.
    // Without it the error is logged and no level starts.
    if (auto* map = UIComponent::GetPanel<UI_Map>()) {
        map->OnStartBattleBtnClick();
    } else {
        platform::Console::LogError("No level map to repeat the level from");
    }
}

void UI_Win::BackToLobby() {
    // Stopped first, or the countdown could still start a level after the player chose to leave. A
    // window that never started one holds no valid task, hence the first test.
    if (Repeat_Coroutine.IsValid() && !Repeat_Coroutine.IsCompleted()) Repeat_Coroutine.Cancel();
    // Closing comes before opening; the other way round, the new main window would be closed as
    // well.
    UIComponent::CloseAllUI();
    UIComponent::OpenUI("UI_Main");
    platform::Engine& engine = platform::Engine::Current();
    engine.Scenes().Load(BaseLevel::kLobbyScene);
    engine.Time().SetTimeScale(1);
}

}  // namespace game
