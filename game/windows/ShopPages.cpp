/*
 * Fills the exchange and prop grids from their config tables when the page is created, skipping a
 * grid that is not linked. The grid's callback keeps a pointer to the table's row list, so that
 * list must outlive the grid.
 */
#include "game/windows/ShopPages.h"

#include "game/shell/Global.h"
#include "game/windows/ShopItemViews.h"

namespace game {

void ExchangePage::OnCreate() {
    if (exchange_grid_view)
        InitRowGrid<ExchangeItemView>(*exchange_grid_view, Global::tables().TBExchange.DataList());
}

void PropPage::OnCreate() {
    if (good_grid_view) InitRowGrid<GoodItemView>(*good_grid_view, Global::tables().TBGood.DataList());
}

}  // namespace game
