/*
 * Draws the shop's four kinds of grid cells from config rows and wires each cell's button.
 * OnCreate links the widgets under the cell's own object and has to run before SetData, which
 * fills the texts and sprites and replaces the button's listener. An equipment cell hands its row
 * to the equipment page; the other three open the one buy popup through PopupOnClick. The helpers
 * skip a widget whose handle is empty, so a cell that lacks one still draws the rest.
 */
#include "game/windows/ShopItemViews.h"

#include <memory>
#include <string>

#include <fmt/format.h>

#include "game/shell/Global.h"
#include "game/shell/UIComponent.h"
#include "game/windows/CellLinks.h"
#include "game/windows/EquipPage.h"
#include "game/windows/PopGood.h"
#include "game/windows/ShopIcons.h"
#include "game/windows/UI_Shop.h"
#include "platform/engine/Console.h"

namespace game {
namespace {

using platform::ui::Button;
using platform::ui::Image;
using platform::ui::Text;
using SrcFramework::Runtime::Component::UIComponent;

void SetText(const platform::Handle<Text>& label, std::string text) {
    if (Text* widget = label.Get()) widget->text = std::move(text);
}

void SetSprite(const platform::Handle<Image>& image, std::shared_ptr<const platform::Sprite> sprite) {
    if (Image* widget = image.Get()) widget->sprite = std::move(sprite);
}

// Reads back what SetSprite stored, so the popup gets the very icon the cell shows, or none.
std::shared_ptr<const platform::Sprite> SpriteOf(const platform::Handle<Image>& image) {
    const Image* widget = image.Get();
    return widget != nullptr ? widget->sprite : nullptr;
}

// The button's listeners replaced by `action`.
void OnClick(const platform::Handle<Button>& button, std::function<void()> action) {
    Button* widget = button.Get();
    if (widget == nullptr) return;
    // Cells are reused for other rows. Without the removal, one click would also run the actions
    // of the rows drawn here earlier.
    widget->onClick.RemoveAllListeners();
    widget->onClick.AddListener(std::move(action));
}

// The button opens the buy popup for `row` as a good of `type` bought under `id` (a daily good's
// position), showing `icon`.
template <class Row>
void PopupOnClick(const platform::Handle<Button>& button, ShopType type, const Row& row, int32_t id,
                  std::shared_ptr<const platform::Sprite> icon, bool activeBar,
                  platform::Handle<platform::SceneObject> mark = nullptr) {
    // The row is not captured: its price, name and description are read now, while the cell is
    // drawn, and the click passes on those values.
    OnClick(button, [type, priceType = row.PriceType(), price = row.Price(), id, name = row.Name(),
                     desc = row.Desc(), icon = std::move(icon), activeBar, mark] {
        PopGood::I()->ShowGoodMsg(type, priceType, price, id, name, desc, icon, activeBar, mark);
    });
}

// The priced cells share their price, currency and icon widgets.
template <class Cell>
void LinkPriced(Cell& cell) {
    // These names must match the children the item template is built with, since the lookup goes
    // by name alone.
    const platform::SceneObject& self = cell.GetSceneObject();
    cell.coinTmp = ChildWidget<Text>(self, "coinTmp");
    cell.buyBtn = ChildWidget<Button>(self, "buyBtn");
    cell.icon_Img = ChildWidget<Image>(self, "icon_Img");
    cell.currency_Img = ChildWidget<Image>(self, "currency_Img");
}

}  // namespace

void EquipGoodItemView::OnCreate() {
    const platform::SceneObject& self = GetSceneObject();
    nameTmp = ChildWidget<Text>(self, "nameTmp");
    buyBtn = ChildWidget<Button>(self, "buyBtn");
    icon_Img = ChildWidget<Image>(self, "icon_Img");
}

void EquipGoodItemView::SetData(const cfg::Equip_Good& good) {
    const auto equip = Global::tables().TBEquip.GetOrDefault(good.Eid());
    if (equip == nullptr) {
        platform::Console::LogError(fmt::format("装备商品{0}的装备{1}不在装备表中", good.ID(), good.Eid()));
    } else {
        SetText(nameTmp, equip->Name());
        SetSprite(icon_Img, ShopIcons::Equip(equip->SpriteName()));
    }
    // Only the id is captured. The click looks up the shop panel, its page and the row afresh, and
    // changes nothing when the panel or the page is not there.
    const int32_t id = good.ID();
    OnClick(buyBtn, [id] {
        auto* shop = UIComponent::GetPanel<UI_Shop>();
        EquipPage* page = shop != nullptr ? shop->equipPage.Get() : nullptr;
        if (page == nullptr) return;
        // The selection is stored before the redraw, so that the redraw can show it.
        page->current_equip = Global::tables().TBEquip_Good.GetOrDefault(id);
        page->RefreshUI();
    });
}

void EverydayItemView::OnCreate() {
    LinkPriced(*this);
    nameTmp = ChildWidget<Text>(GetSceneObject(), "nameTmp");
    hasBuyObj = ChildObject(GetSceneObject(), "hasBuyObj");
}

void EverydayItemView::SetData(const cfg::EveryDay_Good& good, bool hasBuy, int32_t index) {
    // Hidden first in every case, because the cell may still carry the mark of a bought good; only
    // `hasBuy` shows it again.
    if (platform::SceneObject* mark = hasBuyObj.Get()) mark->SetActive(false);
    SetText(coinTmp, std::to_string(good.Price()));
    SetText(nameTmp, good.Name());
    SetSprite(icon_Img, ShopIcons::Prop(good.SpriteName()));
    SetSprite(currency_Img, ShopIcons::Currency(good.PriceType()));
    if (hasBuy) {
        if (platform::SceneObject* mark = hasBuyObj.Get()) mark->SetActive(true);
        // A reused cell would otherwise keep the purchase of the good it showed before.
        if (buyBtn) buyBtn->onClick.RemoveAllListeners();
        return;
    }
    // Here the position goes in as the id, the bar flag is false and the mark's handle goes along.
    // Exchange and prop cells pass the row's ID, true and no mark.
    PopupOnClick(buyBtn, ShopType::EveryDay, good, index, SpriteOf(icon_Img), false, hasBuyObj);
}

void ExchangeItemView::OnCreate() {
    LinkPriced(*this);
}

void ExchangeItemView::SetData(const cfg::Exchange& row) {
    SetText(coinTmp, std::to_string(row.Price()));
    // The icon comes from the prop that the row refers to. It has to be set before PopupOnClick,
    // whose icon argument is read back from this widget.
    SetSprite(icon_Img, ShopIcons::PropOfRow(row.PropId()));
    SetSprite(currency_Img, ShopIcons::Currency(row.PriceType()));
    PopupOnClick(buyBtn, ShopType::Exchange, row, row.ID(), SpriteOf(icon_Img), true);
}

void GoodItemView::OnCreate() {
    LinkPriced(*this);
    nameTmp = ChildWidget<Text>(GetSceneObject(), "nameTmp");
}

// A row with price 50 and price type 1 shows "50" beside the diamond icon, and its click passes
// the same 50 and 1 to the popup.
void GoodItemView::SetData(const cfg::Good& row) {
    SetText(coinTmp, std::to_string(row.Price()));
    SetText(nameTmp, row.Name());
    SetSprite(icon_Img, ShopIcons::Prop(row.SpriteName()));
    SetSprite(currency_Img, ShopIcons::Currency(row.PriceType()));
    PopupOnClick(buyBtn, ShopType::Prop, row, row.ID(), SpriteOf(icon_Img), true);
}

}  // namespace game
