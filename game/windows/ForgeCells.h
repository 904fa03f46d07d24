#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Ashgrove {
class EquipData;
}
namespace cfg {
class EquipConsume;
}

namespace game {

// One cost of the forge: an icon and "have/need". Its parts are the children "Image" and "Text",
// linked when it is created (so a copy of the cell template refers to its own).
class ConsumeItemView : public platform::Component {
public:
    static constexpr std::string_view kFullTypeName = "ConsumeItemView";
    platform::Handle<platform::ui::Image> consume_image;
    platform::Handle<platform::ui::Text> consume_text;

protected:
    void OnCreate() override;
};

// The forge's cost list for the picked item and tab: rebuilt, one cell (a copy of the cell template
// under `trans`) per coin, diamond and prop cost of the cost row. Main thread only.
class ConsumeList : public platform::Component {
public:
    static constexpr std::string_view kFullTypeName = "ConsumeList";
    // Set in the scene.
    platform::Handle<platform::SceneObject> consumeItem;
    platform::Handle<platform::SceneObject> trans;

    // The cost row of operation `pageIndex` (0 polish, 1 promote, 2 intensify) for `data`: the first
    // row in file order of that type whose level is the item's quality (0, 1) or enhancement (2); null
    // past the last step (quality above 3, enhancement above 21), for another page, or when the table
    // has no such row.
    static std::shared_ptr<const cfg::EquipConsume> CostRow(const Ashgrove::EquipData& data,
                                                            int32_t pageIndex);
    // Coins and diamonds as the list writes them: up to 1000 plain, above as thousands with one decimal
    // in single precision and "K" (1500 gives "1.5K").
    static std::string AmountText(int64_t amount);

    void RefreshConsumeList(const std::shared_ptr<Ashgrove::EquipData>& data, int32_t PageIndex);

private:
    void AddCell(std::shared_ptr<const platform::Sprite> sprite, std::string text);
};

// A pick cell of the forge's item grid: the item's icon and a button that picks it.
class EquipPolishItemView : public platform::Component {
public:
    static constexpr std::string_view kFullTypeName = "EquipPolishItemView";
    using Action = std::function<void(const std::shared_ptr<Ashgrove::EquipData>&)>;

    std::shared_ptr<Ashgrove::EquipData> data;
    platform::Handle<platform::ui::Image> icon;
    platform::Handle<platform::ui::Button> select_btn;

    void SetData(const std::shared_ptr<Ashgrove::EquipData>& item, Action action);

protected:
    // Links the button on the cell object and the image "Icon".
    void OnCreate() override;
};

}  // namespace game
