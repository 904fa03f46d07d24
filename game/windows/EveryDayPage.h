#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "game/data/records/DisplayRecords.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/tasks/Task.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollGrid.h"
#include "platform/ui/Text.h"

namespace game {

// The daily page: the day's goods as the server offers them (request 299, sent once when the page is
// made), re-rolled for diamonds (300), and a countdown to the next local midnight, redrawn every second
// of game time for as long as the page exists. The countdown only displays: nothing is asked again at
// midnight. The grid draws one cell per good of the reply, at most five. Every clock read goes through
// platform::Clock. Main thread only.
class EveryDayPage final : public platform::Component {
public:
    static constexpr std::string_view kFullTypeName = "EveryDayPage";

    platform::Handle<platform::ui::ScrollGrid> everyday_grid_view;
    // The day's goods in display order, as the last reply gave them.
    std::vector<std::shared_ptr<GoodInfo>> everyday_goods;
    platform::Handle<platform::ui::Button> refresh_good_btn;
    platform::Handle<platform::ui::Text> refresh_time_tmp;
    bool isInit = false;

    static constexpr int32_t kShownGoods = 5;
    static constexpr int64_t kRefreshDiamonds = 1000;

    // Request 299: the day's goods, then the grid built (first time) or redrawn.
    platform::Task<> ReqEverydayGoods();
    // The re-roll: refused below 1000 diamonds, otherwise request 300; returns at once.
    void OnRefreshClick();
    // The cell at `index`: none for a negative index, past the list, or for a good whose row is not in
    // the daily table (logged).
    platform::SceneObject* OnGetItemByRowColumn_Everyday(platform::ui::ScrollGrid& view, int32_t index,
                                                         int32_t row, int32_t column);
    // The row id of the good at `position` of the day's list; none outside it.
    std::optional<int32_t> GoodIdAt(int32_t position) const;
    // Shows the time left to the next local midnight.
    void ShowRefreshTime();

protected:
    void OnCreate() override;

private:
    platform::Task<> RefreshGoods();
    platform::Task<> Countdown();
    // Takes the reply's list and draws it.
    void TakeGoods(GoodInfoList goods);

    platform::Task<> request_, countdown_;
};

}  // namespace game
