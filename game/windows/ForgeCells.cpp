/*
 * Fills the forge's cost list and its pick cells. A refresh empties the list, looks up the cost
 * row for the item and tab, then copies the cell template once per cost and writes what the player
 * holds against what is needed. The static row lookup is shared with the page, which uses the same
 * row to take props away after a success. Pick cells hand their item back through the callback
 * they were given.
 */
#include "game/windows/ForgeCells.h"

#include <fmt/format.h>

#include "framework/base/helpers/ArrayExtend.h"
#include "game/data/records/UserinfoData.h"
#include "game/shell/Global.h"
#include "game/windows/EquipLook.h"
#include "game/windows/TemplateParts.h"
#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/runtime/NumberText.h"

namespace game {

namespace {

// The last quality that can be promoted and the last enhancement that can be intensified.
constexpr int32_t kLastPromotable = 3;
constexpr int32_t kLastIntensifiable = 21;
constexpr int64_t kPlainAmount = 1000;

}  // namespace

void ConsumeItemView::OnCreate() {
    consume_image = parts::Find<platform::ui::Image>(GetSceneObject(), "Image");
    consume_text = parts::Find<platform::ui::Text>(GetSceneObject(), "Text");
}

std::shared_ptr<const cfg::EquipConsume> ConsumeList::CostRow(const Ashgrove::EquipData& data,
                                                              int32_t pageIndex) {
    int32_t level = 0;
    switch (pageIndex) {
        case 0:
            level = data.Quality();
            break;
        case 1:
            // Quality 3 still finds a row; quality 4 has no further step, so no cost is looked up.
            if (data.Quality() > kLastPromotable) return nullptr;
            level = data.Quality();
            break;
        case 2:
            if (data.Enhance() > kLastIntensifiable) return nullptr;
            level = data.Enhance();
            break;
        default:
            return nullptr;
    }
    // The scan matches both type and level, so page 2 with enhancement 5 wants a row of type 2 and
    // level 5.
    for (const auto& row : Global::tables().TBEquipConsume.DataList())
        if (static_cast<int32_t>(row->Type()) == pageIndex && row->Level() == level) return row;
    return nullptr;
}

std::string ConsumeList::AmountText(int64_t amount) {
    // The limit itself stays plain: 1000 gives "1000", while 1001 is divided to 1.001 and gives
    // "1.0K".
    if (amount <= kPlainAmount) return std::to_string(amount);
    return platform::FormatNumber(static_cast<float>(amount) / 1000.0f, "F1") + "K";
}

void ConsumeList::AddCell(std::shared_ptr<const platform::Sprite> sprite, std::string text) {
    platform::SceneObject* prototype = consumeItem.Get();
    platform::SceneObject* parent = trans.Get();
    // Without a template or a parent nothing is created, so an unlinked list simply stays empty.
    if (prototype == nullptr || parent == nullptr) return;
    platform::SceneObject& cell = GetEngine().Objects().InstantiateTemplate(*prototype, parent);
    auto* view = cell.GetComponent<ConsumeItemView>();
    if (view == nullptr) return;
    if (platform::ui::Image* image = view->consume_image.Get()) image->sprite = std::move(sprite);
    if (platform::ui::Text* label = view->consume_text.Get()) label->text = std::move(text);
}

void ConsumeList::RefreshConsumeList(const std::shared_ptr<Ashgrove::EquipData>& data, int32_t PageIndex) {
    // Clearing comes before the early returns, so a null item or a finished upgrade leaves an
    // empty list and not the previous item's costs.
    if (platform::SceneObject* parent = trans.Get()) ArrayExtend::ClearChildObjects(*parent);
    const auto& player = Global::player();
    if (data == nullptr || player == nullptr) return;
    const auto row = CostRow(*data, PageIndex);
    if (row == nullptr) return;
    const auto& currencies = Global::I()->CurrencyIcons;
    auto currencyIcon = [&currencies](size_t index) {
        // An index past the icon list gives a null sprite; the cell is still added with its
        // amounts.
        return index < currencies.size() ? currencies[index] : nullptr;
    };
    if (row->Coin() > 0) AddCell(currencyIcon(0), AmountText(player->Coin()) + "/" + AmountText(row->Coin()));
    if (row->Diamond() > 0)
        AddCell(currencyIcon(1), AmountText(player->Diamond()) + "/" + AmountText(row->Diamond()));
    for (const auto& pair : row->PropsDic()) {
        std::shared_ptr<Ashgrove::PropData> stack;
        // A prop the player has no stack of counts as 0, so a need of 5 reads "0/5".
        const int32_t held = player->props_data.TryGetValue(pair.Key, stack) && stack ? stack->Count() : 0;
        AddCell(EquipLook::PropIcon(pair.Key), fmt::format("{0}/{1}", held, pair.Value));
    }
}

void EquipPolishItemView::OnCreate() {
    select_btn = GetSceneObject().GetComponent<platform::ui::Button>();
    icon = parts::Find<platform::ui::Image>(GetSceneObject(), "Icon");
}

void EquipPolishItemView::SetData(const std::shared_ptr<Ashgrove::EquipData>& item, Action action) {
    data = item;
    platform::ui::Button* button = select_btn.Get();
    // A cell can be given another item later; without this, one click would also run the actions
    // of its earlier items.
    if (button != nullptr) button->onClick.RemoveAllListeners();
    if (platform::ui::Image* image = icon.Get())
        image->sprite = item ? EquipLook::EquipIcon(item->Equip_id()) : nullptr;
    // The listener holds its own shared pointer to the item, so it does not depend on `data` or on
    // the bag keeping the item alive.
    if (button != nullptr && action) button->onClick.AddListener([item, action] { action(item); });
}

}  // namespace game
