#pragma once

#include <cstdint>

#include "framework/base/component/SingleCase.h"
#include "game/shell/Grid.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/ScrollGrid.h"

namespace SrcFramework::Grid {

// Base of the scrolling-grid managers (equipment, prop and role grids): builds the virtualised scroll
// grid `view` with `GenerateNum` items, asking the most derived InitGridViewCallBack for each shown
// cell. Reached through SingleCase<T>'s accessor, which finds the live component on first use (the
// creation step here replaces SingleCase's and does not register the instance). Main thread only.
template <class T>
class BaseGridMgr : public Net::Component::SingleCase<T> {
public:
    // Not read by the base.
    platform::Handle<Grid> tarGrid;
    int32_t GenerateNum = 0;
    // Not read by the base.
    platform::Handle<platform::SceneObject> ori;
    platform::ui::FixedGroupKind gridFixedType = platform::ui::FixedGroupKind::Columns;
    int32_t RowOrColumeCount = 1;
    platform::Handle<platform::ui::ScrollGrid> view;
    // Build the grid when the component is created.
    bool AutoGen = false;

    // Starts the view with GenerateNum items and this manager as item provider, sets the fixed group
    // count and asks again for every shown item.
    virtual void GenerateGrid() {
        platform::ui::ScrollGrid& grid = *view;
        platform::Handle<BaseGridMgr> self(this);
        grid.Init(GenerateNum,
                  [self](platform::ui::ScrollGrid& scroll, int32_t index, int32_t row,
                         int32_t column) -> platform::SceneObject* {
                      BaseGridMgr* manager = self.Get();
                      return manager != nullptr ? manager->InitGridViewCallBack(scroll, index, row, column)
                                                : nullptr;
                  });
        grid.SetFixedGroupCount(gridFixedType, RowOrColumeCount);
        grid.RefreshShownItems();
    }

    // The item shown at `index`: none for a negative index, else a new item of the template
    // "RoleViewGrid" with nothing filled in. Subclasses fill their cells.
    virtual platform::SceneObject* InitGridViewCallBack(platform::ui::ScrollGrid& grid, int32_t index,
                                                        int32_t /*row*/, int32_t /*column*/) {
        if (index < 0) return nullptr;
        return &grid.NewItem("RoleViewGrid");
    }

protected:
    BaseGridMgr() = default;
    BaseGridMgr(const BaseGridMgr& other) = default;

    // Subclasses that replace it call it last.
    void OnCreate() override {
        if (AutoGen) GenerateGrid();
    }
};

}  // namespace SrcFramework::Grid
