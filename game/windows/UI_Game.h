#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/constants/FetterType.h"
#include "game/shell/UIBase.h"
#include "game/shell/levels/LevelHooks.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace game {

// The battle HUD every level opens: the formation's bond lines and roles, the speeds x1 to x3 (the
// stored "TimeScale"), and the buttons to the chat, settings, role list, guide and back to the lobby.
// Main thread only.
class UI_Game final : public SrcFramework::UI::UIBase, public ILevelHud {
public:
    static constexpr std::string_view kFullTypeName = "UI_Game";
    static constexpr const char* kTimeScaleKey = "TimeScale";
    using ButtonRef = platform::Handle<platform::ui::Button>;

    ButtonRef Speed1Btn, Speed2Btn, Speed3Btn, ReturnMainScene_Button, Chat_Button, Setting_Button,
        Role_Button, Guide_Button;
    platform::Handle<platform::ui::Text> LevelName_Text, test_Text;
    // Template paths of a formation entry and of a bond line, and their parents.
    std::string roleInfoPrefab;
    platform::Handle<platform::SceneObject> roleInfoOri;
    std::vector<platform::Handle<platform::SceneObject>> roleInfoList;
    std::string fetterPrefab;
    platform::Handle<platform::SceneObject> fetterOri;
    std::map<FetterType, int32_t> FetterLevelDic;
    platform::Handle<platform::SceneObject> TowerPage, DungeonPage;

    void OnInit() override;
    void InitFetter() override;
    void ShowLevelName(const std::string& text) override;
    void SetTimeScale(int32_t index);
    void RefreshSpeedButtons(int32_t index);
    // The return button: the lobby without a result.
    void ReturnMainScene();
};

}  // namespace game
