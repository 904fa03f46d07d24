#pragma once

#include <cstdint>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/ui/ScrollGrid.h"

namespace game {

// Base of the bag window's tabs: each tab is a view with its own scroll grid. Main thread only.
class ViewBase_Bag : public platform::Component {
public:
    static constexpr std::string_view kFullTypeName = "ViewBase_Bag";

    platform::Handle<platform::ui::ScrollGrid> View;

    virtual void Init() {}

protected:
    // Starts View with `count` items, asking `tab`'s InitGridViewCallBack for each shown cell.
    template <class Tab>
    static void StartView(Tab& tab, int32_t count) {
        platform::ui::ScrollGrid* grid = tab.View.Get();
        if (grid == nullptr) return;
        platform::Handle<Tab> self(&tab);
        grid->Init(count,
                   [self](platform::ui::ScrollGrid& view, int32_t index, int32_t row,
                          int32_t column) -> platform::SceneObject* {
                       Tab* owner = self.Get();
                       return owner != nullptr ? owner->InitGridViewCallBack(view, index, row, column)
                                               : nullptr;
                   });
    }
    // Sets View's count to `count` (keeping its position) and redraws the shown cells.
    void RedrawView(int32_t count) {
        if (platform::ui::ScrollGrid* grid = View.Get()) {
            grid->SetItemCount(count, false);
            grid->RefreshShownItems();
        }
    }
};

// The rune tab: shown, empty.
class View_Bag_Rune final : public ViewBase_Bag {
public:
    static constexpr std::string_view kFullTypeName = "View_Bag_Rune";
};

}  // namespace game
