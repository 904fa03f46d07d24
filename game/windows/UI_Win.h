#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "game/shell/UIBase.h"
#include "game/shell/ui/TrophyItem.h"
#include "game/shell/ui/WindowArgs.h"
#include "platform/engine/Handle.h"
#include "platform/tasks/Task.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace game {

// The battle result window: one card per gain, the battle's damage, task 1003, the way back to the
// lobby and, after a main-line victory with "Repeat" on, a countdown that starts the level again.
// Main thread only.
class UI_Win final : public SrcFramework::UI::UIBase {
public:
    static constexpr std::string_view kFullTypeName = "UI_Win";
    static constexpr const char* kRepeatKey = "Repeat";
    static constexpr int32_t kResultTask = 1003;
    static constexpr int32_t kBonusRole = 1010;
    static constexpr float kBonus = 1.5f;
    static constexpr int32_t kCountdown = 2;

    platform::Handle<platform::ui::Button> CloseBtn;
    platform::Handle<platform::SceneObject> RewardOri;
    // The reward card's template path.
    std::string prefab;
    platform::Handle<platform::ui::Text> RepeatText, Tex_TotalDamage;
    platform::Task<> Repeat_Coroutine;

    void OnInit() override;
    void OpenUI(std::shared_ptr<UIArgBase> arg) override;
    void RefreshUI(const UIWinArg& uiWinArg);
    void CreateItem(TrophyType type, std::shared_ptr<const platform::Sprite> icon, int32_t Num,
                    int32_t Level);
    platform::Task<> RepeatLevel();
    // The back button: stops the countdown, the main window, the lobby, time scale 1.
    void BackToLobby();
};

}  // namespace game
