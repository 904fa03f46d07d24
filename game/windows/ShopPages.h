#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/ScrollGrid.h"

namespace game {

// Fills `grid` with one cell per row of `rows`, in table order: a cell of the template "Item" whose
// Cell component draws the row at its index. Nothing for an index outside the rows.
template <class Cell, class Row>
void InitRowGrid(platform::ui::ScrollGrid& grid, const std::vector<std::shared_ptr<const Row>>& rows) {
    const auto* list = &rows;
    grid.Init(
        static_cast<int32_t>(rows.size()),
        [list](platform::ui::ScrollGrid& view, int32_t index, int32_t, int32_t) -> platform::SceneObject* {
            if (index < 0 || static_cast<size_t>(index) >= list->size()) return nullptr;
            platform::SceneObject& item = view.NewItem("Item");
            if (Cell* cell = item.GetComponent<Cell>()) cell->SetData(*(*list)[static_cast<size_t>(index)]);
            return &item;
        });
}

// The exchange page: every exchange good, in table order. Main thread only.
class ExchangePage final : public platform::Component {
public:
    static constexpr std::string_view kFullTypeName = "ExchangePage";

    platform::Handle<platform::ui::ScrollGrid> exchange_grid_view;

protected:
    void OnCreate() override;
};

// The prop page: every prop good, in table order. Main thread only.
class PropPage final : public platform::Component {
public:
    static constexpr std::string_view kFullTypeName = "PropPage";

    platform::Handle<platform::ui::ScrollGrid> good_grid_view;

protected:
    void OnCreate() override;
};

}  // namespace game
