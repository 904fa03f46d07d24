/*
 * Fills the battle HUD and carries its speed setting. Creation only attaches the button listeners;
 * the formation lists and the stored speed are applied by InitFetter, which rebuilds both lists
 * from scratch and can therefore run again for another formation. A speed button goes through
 * SetTimeScale, which sets the engine's time scale, stores the number and moves the highlight, so
 * the next InitFetter picks up the same speed. The return button ends the battle display and hands
 * over to the lobby window.
 */
#include "game/windows/UI_Game.h"

#include <fmt/format.h>

#include "game/data/config/EnumText.h"
#include "game/data/constants/Configs.h"
#include "game/data/records/UserinfoData.h"
#include "game/shell/AudioManager.h"
#include "game/shell/Global.h"
#include "game/shell/RoleManager.h"
#include "game/shell/UIComponent.h"
#include "game/shell/battle/GameManager.h"
#include "game/shell/battle/PerformanceManager.h"
#include "game/shell/levels/BaseLevel.h"
#include "game/windows/FetterItem.h"
#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Image.h"

namespace game {

namespace {

using SrcFramework::Runtime::Component::UIComponent;
using SrcFramework::UI::UILayerType;

constexpr platform::Color kSpeedHighlight{49.0f / 255, 255.0f / 255, 186.0f / 255, 1};
// Bonds are single bits of FetterType, walked by doubling: 2, 4, 8, 16, 32 and 64. Bit 1 is left
// out.
constexpr int32_t kFirstBond = 2;
constexpr int32_t kLastBond = 64;

// Opens a lobby window over the battle; a window this build has no template for yet is logged.
void OpenOver(const char* name) {
    platform::Engine& engine = platform::Engine::Current();
    if (!engine.Assets().HasTemplate(std::string("UI/") + name)) {
        platform::Console::LogWarning(fmt::format("No window template for {0}", name));
        return;
    }
    UIComponent::OpenUI(name, UILayerType::Middle);
}

void Bind(const UI_Game::ButtonRef& button, std::function<void()> action) {
    if (platform::ui::Button* widget = button.Get()) widget->onClick.AddListener(std::move(action));
}

void ClearChildren(const platform::Handle<platform::SceneObject>& parent) {
    if (!parent) return;
    for (platform::SceneObject* child : parent->Children()) platform::Engine::Current().Destroy(*child);
}

}  // namespace

void UI_Game::OnInit() {
    UIBase::OnInit();
    // The listeners hold a handle and not this, and look the window up at each click; after its
    // destruction a click does nothing.
    platform::Handle<UI_Game> self(this);
    auto speed = [self](int32_t index) {
        return [self, index] {
            if (UI_Game* hud = self.Get()) hud->SetTimeScale(index);
        };
    };
    Bind(Speed1Btn, speed(1));
    Bind(Speed2Btn, speed(2));
    Bind(Speed3Btn, speed(3));
    Bind(Chat_Button, [] { OpenOver("UI_Chat"); });
    Bind(Setting_Button, [] { OpenOver("UI_Setting"); });
    Bind(Role_Button, [] { OpenOver("UI_RoleList"); });
    Bind(Guide_Button, [] { OpenOver("UI_Guide"); });
    Bind(ReturnMainScene_Button, [self] {
        if (UI_Game* hud = self.Get()) hud->ReturnMainScene();
    });
}

void UI_Game::InitFetter() {
    platform::Engine& engine = platform::Engine::Current();
    ClearChildren(fetterOri);
    // This is a copy of the list, so the bond counts and the role entries below describe the same
    // formation.
    const auto formation = RoleManager::I()->roleList_Battle;
    FetterLevelDic.clear();
    // A role counts once for each bond bit it carries: with flags 6 it adds one to bond 2 and one
    // to bond 4. Empty slots are passed over, and a bond nobody has is stored as 0, so it still
    // gets its line.
    for (int32_t flag = kFirstBond; flag <= kLastBond; flag *= 2) {
        int32_t count = 0;
        for (const auto& role : formation)
            if (role != nullptr && (static_cast<int32_t>(role->fetterType) & flag) != 0) ++count;
        FetterLevelDic[static_cast<FetterType>(flag)] = count;
    }
    for (int32_t flag = kFirstBond; flag <= kLastBond; flag *= 2) {
        const auto bond = static_cast<FetterType>(flag);
        platform::SceneObject& line = engine.Instantiate(fetterPrefab, fetterOri.Get());
        if (auto* item = line.GetComponent<FetterItem>())
            item->SetData(cfg::EnumToString(bond), Configs::FetterColorDic()[bond], FetterLevelDic[bond]);
    }
    ClearChildren(roleInfoOri);
    roleInfoList.clear();
    const auto& player = Global::player();
    for (const auto& role : formation) {
        if (role == nullptr) continue;
        platform::SceneObject& entry = engine.Instantiate(roleInfoPrefab, roleInfoOri.Get());
        if (platform::SceneObject* icon = entry.FindChild("Icon"))
            if (auto* image = icon->GetComponent<platform::ui::Image>()) image->sprite = role->Icon;
        if (platform::SceneObject* name = entry.FindChild("Name_Text"))
            if (auto* text = name->GetComponent<platform::ui::Text>()) text->text = role->Name;
        // The record stays null when there is no player or the player has no entry for this role;
        // the level label then reads Lv.0.
        std::shared_ptr<Ashgrove::RoleData> record;
        if (player != nullptr) player->roles_data.TryGetValue(role->EntityId, record);
        if (platform::SceneObject* level = entry.FindChild("Level_Text"))
            if (auto* text = level->GetComponent<platform::ui::Text>())
                text->text = "Lv." + std::to_string(record != nullptr ? record->Level() : 0);
        roleInfoList.emplace_back(entry);
    }
    // Without a stored speed the battle runs at 1. The scale is applied directly here, so nothing
    // is written back to the store.
    const int32_t scale = engine.Settings().GetInt(kTimeScaleKey, 1);
    engine.Time().SetTimeScale(static_cast<float>(scale));
    RefreshSpeedButtons(scale);
}

void UI_Game::ShowLevelName(const std::string& text) {
    if (LevelName_Text) LevelName_Text->text = text;
}

void UI_Game::SetTimeScale(int32_t index) {
    platform::Engine& engine = platform::Engine::Current();
    engine.Time().SetTimeScale(static_cast<float>(index));
    // Written to the store only: it is saved with the store's next save.
    engine.Settings().SetInt(kTimeScaleKey, index);
    RefreshSpeedButtons(index);
}

void UI_Game::RefreshSpeedButtons(int32_t index) {
    auto image = [](const ButtonRef& button) -> platform::ui::Image* {
        return button ? button->GetSceneObject().GetComponent<platform::ui::Image>() : nullptr;
    };
    // All three go back to white first, so the earlier choice loses its highlight without having
    // to be remembered.
    for (const ButtonRef* button : {&Speed1Btn, &Speed2Btn, &Speed3Btn})
        if (auto* shown = image(*button)) shown->color = platform::Color::White();
    // Any index other than 1 or 2 selects the third button.
    const ButtonRef& chosen = index == 1 ? Speed1Btn : index == 2 ? Speed2Btn : Speed3Btn;
    if (auto* shown = image(chosen)) shown->color = kSpeedHighlight;
}

void UI_Game::ReturnMainScene() {
    SrcFramework::PerformanceManager::I()->StopPerforman();
    platform::Engine::Current().Scenes().Load(BaseLevel::kLobbyScene);
    // Everything is closed before UI_Main is opened, since the reverse order would close the lobby
    // window as well.
    UIComponent::CloseAllUI();
    UIComponent::OpenUI("UI_Main");
    SrcFramework::GameManager::I()->GamePause = true;
    AudioManager::I()->PlayBGM(AudioType::Lobby);
}

}  // namespace game
