#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "game/shell/LobbyHooks.h"
#include "game/shell/UIBase.h"
#include "platform/engine/Handle.h"
#include "platform/tasks/Task.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace game {

// The lobby hub: the header (nickname, level, experience, coins, diamonds) and one button per lobby
// window. Its creation binds the buttons and the five header events, applies the stored volumes and
// starts the per-login work; every open recomputes the task dot and, while the player owns no role,
// opens the career choice over it; every activation resets the time scale, plays the lobby music and
// redraws the header. Main thread only.
class UI_Main final : public SrcFramework::UI::UIBase, public ITaskButtonHolder {
public:
    static constexpr std::string_view kFullTypeName = "UI_Main";
    using ButtonRef = platform::Handle<platform::ui::Button>;
    using TextRef = platform::Handle<platform::ui::Text>;

    TextRef CoinTmp, DiamondTmp;
    ButtonRef Btn_CoinAdd, Btn_DiamondAdd;
    TextRef NickTmp, LevelTmp, ExpTmp;
    platform::Handle<platform::ui::Slider> Slider_Exp;
    ButtonRef Btn_PlayerData, Btn_MainPage, Btn_Role, Btn_Bag, Btn_Task, Btn_Boss, Btn_Sign, Btn_Currency,
        Btn_Rank, Btn_HandBook, Btn_Guide, Btn_CDKEY, Btn_Setting, Btn_Level, Btn_Underground, Btn_Offline,
        Btn_Extract, Btn_Forge, Btn_Shop;

    // The underground's level gate.
    static constexpr int64_t kUndergroundLevel = 50;
    // Game time between the two login tasks.
    static constexpr double kSecondLoginTaskDelay = 300;
    static constexpr int32_t kFirstLoginTask = 1001;
    static constexpr int32_t kSecondLoginTask = 1002;

    void OnInit() override;
    void OpenUI(std::shared_ptr<UIArgBase> arg) override;
    platform::SceneObject* TaskButton() override;

    // The per-login start work: header, roster, task 1001 at once and task 1002 after 300 s of game time.
    platform::Task<> PlayerDataInit();
    // Redraws the header from the player record.
    void Reflash_PlayerModel();
    // True when the battle formation holds a role; otherwise the formation toast.
    static bool isHaveRoleBattle();
    // True from `needLevel` on; otherwise the underground toast.
    static bool isLevelEnough(int64_t needLevel);

protected:
    void OnEnable() override;

private:
    void BindButtons();
    void RegisterHeaderEvents();

    platform::Task<> startWork_;
    // A level without a grade row is logged once per window.
    bool missingGradeLogged_ = false;
};

}  // namespace game
