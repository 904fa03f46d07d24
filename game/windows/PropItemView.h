#pragma once

#include <memory>
#include <string_view>

#include "game/data/records/Records.h"
#include "game/shell/ui/ItemView.h"
#include "platform/engine/Handle.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace game {

// A prop cell: the stack's icon and count; pressing it opens the prop popup on that stack. Used by the
// prop grid and the bag's prop and gem tabs. Cells are copies of a grid's template, so the cell finds
// its widgets in its own tree by name (the button on its own object, the children kIcon and kNumber).
// Main thread only.
class PropItemView final : public ItemView {
public:
    static constexpr std::string_view kFullTypeName = "PropItemView";

    static constexpr std::string_view kIcon = "Icon";
    static constexpr std::string_view kNumber = "Num";

    std::shared_ptr<Ashgrove::PropData> data;
    platform::Handle<platform::ui::Text> numberTmp;
    platform::Handle<platform::ui::Image> icon;
    platform::Handle<platform::ui::Button> PropmsgShowBtn;

    // Keeps the stack, shows its prop icon and count, and makes the button open PopProp on it.
    void SetData(std::shared_ptr<Ashgrove::PropData> stack);

private:
    void BindParts();
};

}  // namespace game
