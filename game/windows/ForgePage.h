#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "framework/base/component/SingleCase.h"
#include "game/windows/ForgeCells.h"
#include "platform/engine/Handle.h"
#include "platform/tasks/Task.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollGrid.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace Ashgrove {
class EquipData;
}

namespace game {

// The forge page: a grid of every bag item to pick from, the picked item's stats and affixes, the cost
// of the tab's operation, and the three operations, each a request the server decides: polish (302,
// new affixes), promote (303, quality + 1) and intensify (304, enhancement + 1). After a success the
// client takes the cost row's props out of its copy (coins and diamonds arrive as pushes). Each
// activation starts with nothing picked. Main thread only.
class ForgePage final : public Net::Component::SingleCase<ForgePage> {
public:
    static constexpr std::string_view kFullTypeName = "ForgePage";
    using TextRef = platform::Handle<platform::ui::Text>;
    using ButtonRef = platform::Handle<platform::ui::Button>;
    static constexpr int32_t kPerfectQuality = 4;
    static constexpr int32_t kPerfectEnhance = 22;
    static constexpr int32_t kScorePerEnhance = 10;

    platform::Handle<platform::ui::ScrollGrid> equip_view;
    std::shared_ptr<Ashgrove::EquipData> select_equip_data;
    TextRef equip_level_tmp, equip_data_attr_tmp, equip_data_attr_num_tmp;
    platform::Handle<platform::ui::Image> slot, select_icon;
    ButtonRef polish_btn, promote_btn, intensify_btn;
    platform::Handle<ConsumeList> cs_list;
    // The tab shown: the cost type of its operation (0 polish, 1 promote, 2 intensify).
    int32_t PageIndex = 0;

    // The tab toggles, found from the page's parent.
    static constexpr std::string_view kTabPaths[] = {"Tabs/词条洗练_Toggle", "Tabs/品质提升_Toggle",
                                                     "Tabs/装备强化_Toggle"};

    void SetNull();
    platform::SceneObject* OnGetItem(platform::ui::ScrollGrid& view, int32_t index, int32_t row, int32_t col);
    void OnSelectChange(const std::shared_ptr<Ashgrove::EquipData>& data);
    void Polish();
    void Promote();
    void Intensify();
    // Redraws the cells the page's grid shows.
    void RefreshShown();

protected:
    void OnCreate() override;
    void OnEnable() override;

private:
    void BindTabs();
    void RefreshCosts();
    // The common end of the three operations; `apply` changes the record and gives the item to show.
    platform::Task<> Run(int32_t type, std::shared_ptr<Ashgrove::EquipData> item);
};

}  // namespace game
