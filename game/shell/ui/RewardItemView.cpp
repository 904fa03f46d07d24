/*
 * Fills a reward cell through the registered lookups: the prop id gives the configuration row,
 * whose sprite name gives the icon.
 */
#include "game/shell/ui/RewardItemView.h"

#include <string>

#include "game/data/config/Tables.h"
#include "game/shell/ui/GameLookups.h"

namespace game {

void RewardItemView::SetData(int32_t prop_id, int32_t number) {
    const IGameLookups& lookups = IGameLookups::Require();
    const auto& row = lookups.Tables().TBProp[prop_id];
    icon->sprite = lookups.PropIcon(row->SpriteName());
    number_Text->text = "x" + std::to_string(number);
}

}  // namespace game
