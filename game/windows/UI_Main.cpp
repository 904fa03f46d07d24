/*
 * Runs the lobby hub: it turns buttons into window openings and the player record into header
 * text. Events, activation and the start work all go through Reflash_PlayerModel, which redraws
 * the whole header, so no event needs its own update path. The start work is a coroutine that
 * prepares the roster, finishes the first login task and waits before the second. Two static
 * gates, one for the formation and one for the level, decide whether the map and the underground
 * open and show the reason when they do not.
 */
#include "game/windows/UI_Main.h"

#include <exception>
#include <functional>
#include <limits>

#include <fmt/format.h>

#include "game/data/constants/IntExtension.h"
#include "game/shell/AudioComponent.h"
#include "game/shell/AudioManager.h"
#include "game/shell/EventComponent.h"
#include "game/shell/Global.h"
#include "game/shell/PopMessageMananger.h"
#include "game/shell/RoleManager.h"
#include "game/shell/TaskManager.h"
#include "game/shell/UIComponent.h"
#include "game/windows/LobbySkeletons.h"
#include "game/windows/UI_Bag.h"
#include "game/windows/UI_CareerSelect.h"
#include "game/windows/UI_Currency.h"
#include "game/windows/UI_Extract.h"
#include "game/windows/UI_Guide.h"
#include "game/windows/UI_HandBook.h"
#include "game/windows/UI_PlayerData.h"
#include "game/windows/UI_RoleList.h"
#include "game/windows/UI_Setting.h"
#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/tasks/FrameAwaiters.h"

namespace game {
namespace {

using SrcFramework::Runtime::Component::AudioComponent;
using SrcFramework::Runtime::Component::AudioGroupType;
using SrcFramework::Runtime::Component::EventComponent;
using SrcFramework::Runtime::Component::UIComponent;
using SrcFramework::UI::UILayerType;

template <class Window>
std::function<void()> Opener() {
    return [] { UIComponent::OpenUI<Window>(UILayerType::Middle); };
}

void Bind(const UI_Main::ButtonRef& button, std::function<void()> action) {
    if (platform::ui::Button* widget = button.Get()) widget->onClick.AddListener(std::move(action));
}

void SetText(const UI_Main::TextRef& label, std::string text) {
    if (platform::ui::Text* widget = label.Get()) widget->text = std::move(text);
}

}  // namespace

void UI_Main::OnInit() {
    BindButtons();
    RegisterHeaderEvents();
    auto& settings = platform::Engine::Current().Settings();
    AudioComponent::SetVolme(settings.GetFloat("BGMVolme", UI_Setting::kDefaultVolume),
                             AudioGroupType::BGM_GROUPMIXER);
    AudioComponent::SetVolme(settings.GetFloat("EffectVolme", UI_Setting::kDefaultVolume),
                             AudioGroupType::EFFECT_GROUPMIXER);
    // The start work can already be over here, because an exception before its delay ends in its
    // own catch block; only a task still waiting is bound to the window.
    startWork_ = PlayerDataInit();
    if (!startWork_.IsCompleted()) startWork_.BindTo(*this);
}

void UI_Main::BindButtons() {
    Bind(Btn_PlayerData, Opener<UI_PlayerData>());
    Bind(Btn_CoinAdd, Opener<UI_Currency>());
    Bind(Btn_DiamondAdd, Opener<UI_Currency>());
    Bind(Btn_MainPage, [] { UIComponent::CloseAllUIAndOpen<UI_Main>(nullptr); });
    Bind(Btn_Role, Opener<UI_RoleList>());
    Bind(Btn_Bag, Opener<UI_Bag>());
    Bind(Btn_Task, Opener<UI_Task>());
    Bind(Btn_Boss, Opener<UI_Boos>());
    Bind(Btn_Sign, Opener<UI_Sign>());
    Bind(Btn_Currency, Opener<UI_Currency>());
    Bind(Btn_Rank, Opener<UI_RankList>());
    Bind(Btn_HandBook, Opener<UI_HandBook>());
    Bind(Btn_Guide, Opener<UI_Guide>());
    Bind(Btn_CDKEY, Opener<UI_CDKEY>());
    Bind(Btn_Setting, Opener<UI_Setting>());
    Bind(Btn_Level, [] {
        if (isHaveRoleBattle()) UIComponent::OpenUI<UI_Map>(UILayerType::Middle);
    });
    Bind(Btn_Underground, [] {
        // The formation is checked first and the level only if that passes, so a player failing
        // both sees just the formation message. Level 49 is refused and 50 is let in.
        if (isHaveRoleBattle() && isLevelEnough(kUndergroundLevel))
            UIComponent::OpenUI<UI_Underground>(UILayerType::Middle);
    });
    Bind(Btn_Offline, Opener<UI_Offline>());
    Bind(Btn_Extract, Opener<UI_Extract>());
    Bind(Btn_Forge, Opener<UI_Forge>());
    Bind(Btn_Shop, Opener<UI_Shop>());
}

void UI_Main::RegisterHeaderEvents() {
    // The registrations outlive a destroyed window: the handler checks that it still exists.
    platform::Handle<UI_Main> self(this);
    for (const char* event :
         {"USERINFO_EXP", "USERINFO_LEVEL", "USERINFO_COIN", "USERINFO_DIAMOND", "USERINFO_NICK"}) {
        EventComponent::Register(event, [self](const EventComponent::Args&) {
            if (UI_Main* window = self.Get()) window->Reflash_PlayerModel();
        });
    }
}

void UI_Main::OpenUI(std::shared_ptr<UIArgBase> arg) {
    UIBase::OpenUI(std::move(arg));
    TaskManager::RefreshRedPoint();
    const auto& player = Global::player();
    // The count is read only when a player record exists; without one no career choice appears.
    if (player != nullptr && player->roles_data.Count() == 0)
        UIComponent::OpenUI<UI_CareerSelect>(UILayerType::Middle);
}

// Null when the button is not linked, so the caller has to check.
platform::SceneObject* UI_Main::TaskButton() {
    return Btn_Task ? &Btn_Task->GetSceneObject() : nullptr;
}

void UI_Main::OnEnable() {
    platform::Engine::Current().Time().SetTimeScale(1);
    AudioManager::I()->PlayBGM(AudioType::Lobby);
    Reflash_PlayerModel();
}

void UI_Main::Reflash_PlayerModel() {
    const auto& player = Global::player();
    if (player == nullptr) return;
    SetText(NickTmp, player->Nick().value_or(std::string()));
    SetText(LevelTmp, fmt::format("{0}", player->Level()));
    const int64_t level = player->Level();
    // The grade lookup takes a 32-bit number while the level has 64 bits. Without this test level
    // 4294967297 would be cut to 1 and show the need of the wrong grade.
    const bool inRange =
        level >= std::numeric_limits<int32_t>::min() && level <= std::numeric_limits<int32_t>::max();
    const auto grade = inRange ? Global::tables().TBGrade.GetOrDefault(static_cast<int32_t>(level)) : nullptr;
    if (grade != nullptr) {
        const int64_t need = grade->PlayerNeedExp();
        if (platform::ui::Slider* bar = Slider_Exp.Get()) {
            // The maximum is set before the value, so the value lands in the current level's
            // range. The slider is given floats, which hold every whole number exactly only up to
            // 16777216; the text below prints the integers themselves.
            bar->SetMaxValue(static_cast<float>(need));
            bar->SetValue(static_cast<float>(player->Exp()));
        }
        SetText(ExpTmp, fmt::format("{0}/{1}", player->Exp(), need));
    } else {
        // The grade table is expected to cover every reachable level; without a row there is no need to
        // show, and the header still draws the rest.
        if (!missingGradeLogged_)
            platform::Console::LogWarning(fmt::format("No grade row for player level {0}", level));
        missingGradeLogged_ = true;
        // Only the experience is shown, without a slash and a need, and the bar keeps its last
        // range and value.
        SetText(ExpTmp, fmt::format("{0}", player->Exp()));
    }
    SetText(CoinTmp, IntExtension::ToCurrency(player->Coin()));
    SetText(DiamondTmp, IntExtension::ToCurrency(player->Diamond()));
    platform::Console::Log(fmt::format("刷新Coin:{0} Diamond:{1}", player->Coin(), player->Diamond()));
}

platform::Task<> UI_Main::PlayerDataInit() {
    try {
        Reflash_PlayerModel();
        RoleManager::I()->Init();
        // An exception from Init skips both tasks, while one from the second task leaves the first
        // finished.
        TaskManager::I()->FinishTask(kFirstLoginTask);
        co_await platform::Delay(kSecondLoginTaskDelay);
        TaskManager::I()->FinishTask(kSecondLoginTask);
    } catch (const std::exception& error) {
        // The steps already done stay done; the player is not told.
        platform::Console::LogWarning(fmt::format("The lobby's start work stopped: {0}", error.what()));
    }
}

bool UI_Main::isHaveRoleBattle() {
    // The list can hold empty slots, so its size alone does not prove that a role is set.
    for (const auto& role : RoleManager::I()->roleList_Battle)
        if (role != nullptr) return true;
    PopMessageMananger::I()->ShowTextMsg("请先在角色背包中选择至少1名角色出战");
    return false;
}

bool UI_Main::isLevelEnough(int64_t needLevel) {
    if (Global::player() != nullptr && Global::player()->Level() >= needLevel) return true;
    // The text names level 50 itself and does not use needLevel, so it has to be changed together
    // with kUndergroundLevel.
    PopMessageMananger::I()->ShowTextMsg("地下城将在50级开放玩法!");
    return false;
}

}  // namespace game
