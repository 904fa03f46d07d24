#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "game/data/config/rows/Level.h"
#include "game/shell/UIBase.h"
#include "game/shell/levels/LevelHooks.h"
#include "game/shell/ui/TrophyItem.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Handle.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollGrid.h"

namespace game {

// The level map: every main-line level as a cell of a scroll grid, the reward page of the selected
// level with its start button, and the two daily-dungeon cells. Main thread only.
class UI_Map final : public SrcFramework::UI::UIBase, public ILevelMap {
public:
    static constexpr std::string_view kFullTypeName = "UI_Map";
    // The grid's item template.
    static constexpr const char* kItemTemplate = "区域item";

    platform::Handle<platform::ui::ScrollGrid> normalLevelView;
    platform::Handle<platform::SceneObject> RewardOri;
    // The reward card's template path.
    std::string prefab;
    platform::Handle<platform::ui::Button> StartBattleBtn;
    platform::Handle<platform::SceneObject> RewardPage;
    std::shared_ptr<const cfg::Level> current_levelConfig;

    void OnInit() override;
    void OpenUI(std::shared_ptr<UIArgBase> arg) override;
    void RefreshShownLevels() override;

    platform::SceneObject* UpdateNormalItem(platform::ui::ScrollGrid& view, int32_t index, int32_t row,
                                            int32_t col);
    void RefreshRewardPage();
    void CreateItem(TrophyType type, std::shared_ptr<const platform::Sprite> icon, int32_t Num, int32_t Level,
                    bool isSureDrop, bool isFirstPass);
    // Starts the selected main-line level; without one, the dialog "请先选择关卡！". The reward page is
    // hidden either way. The result window's repeat calls it too.
    void OnStartBattleBtnClick();
    // Selects a level and shows its reward page (a level cell's click).
    void SelectLevel(std::shared_ptr<const cfg::Level> level);

protected:
    void OnDisable() override;
};

}  // namespace game
