#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "game/data/config/rows/Level.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace game {

// One main-line level cell of the level map's scroll grid. The grid makes cells as copies of its item
// template, so a cell finds its widgets below its own object (by the names of the template) each time
// it is filled. Main thread only.
class NormalLevelItemView final : public platform::Component {
public:
    static constexpr std::string_view kFullTypeName = "NormalLevelItemView";
    static constexpr size_t kMonsterSlots = 4;

    platform::Handle<platform::ui::Text> Name_Tmp, ReqLevel_Tmp, isPass_Tmp;
    platform::Handle<platform::ui::Button> Battle_Btn;
    std::shared_ptr<const cfg::Level> levelConfig;
    std::vector<platform::Handle<platform::ui::Text>> MonsLevelList;
    std::vector<platform::Handle<platform::ui::Image>> MonsIconList;

    // Name, cleared state, the monsters with their level and icon, the recommended power (the sum of
    // their battle scores) and the click handler.
    void SetData(std::shared_ptr<const cfg::Level> config);
    // A locked level shows "请先通关前面的关卡!"; otherwise the map selects it and shows its reward page.
    void StartGameClick();

private:
    void FindWidgets();
};

// One daily-dungeon cell (index 0 the coin dungeon, 1 the material dungeon): difficulty and entries
// left, redrawn each time the cell becomes active. Main thread only.
class EverydayLevelItemView final : public platform::Component {
public:
    static constexpr std::string_view kFullTypeName = "EverydayLevelItemView";
    static constexpr int64_t kLevelsPerDifficulty = 10;

    platform::Handle<platform::ui::Text> Difficult_Tmp, LimitTime_Tmp;
    platform::Handle<platform::ui::Button> Battle_Btn;
    int32_t index = 0;

    void SetData();
    // The difficulty of the signed-in player's level: level / 10 + 1.
    static int32_t Difficulty();
    // The entries left today of dungeon `index`.
    static int32_t EntriesLeft(int32_t index);

protected:
    void OnEnable() override { SetData(); }
};

}  // namespace game
