/*
 * Runs the shop's buy popup from display to purchase. ShowGoodMsg resets the popup through Show,
 * fills it and binds the buy button to one good; the press goes to Buy, which tests the balance,
 * reads the count from the slider and passes the order on. The slider holds the count, so there is
 * no separate copy to keep in step.
 */
#include "game/windows/PopGood.h"

#include <fmt/format.h>

#include "game/shell/PopMessageMananger.h"
#include "game/shell/ShopManager.h"
#include "platform/runtime/FloatToInt.h"

namespace game {

std::string PopGood::CountText(float value) {
    return fmt::format("数量:{0}", value);
}

void PopGood::OnInit() {
    // The listeners hold a handle and test it when they fire, instead of relying on a raw `this`.
    platform::Handle<PopGood> self(this);
    if (cancelBtn)
        cancelBtn->onClick.AddListener([self] {
            if (PopGood* popup = self.Get()) popup->GetSceneObject().SetActive(false);
        });
    if (num_slider)
        num_slider->onValueChanged.AddListener([self](float value) {
            if (PopGood* popup = self.Get(); popup != nullptr && popup->num_slider_value_tmp)
                popup->num_slider_value_tmp->text = CountText(value);
        });
}

void PopGood::Show() {
    if (num_slider) {
        num_slider->SetValue(1);
        // Written directly too, so the label does not depend on the slider reporting a change.
        if (num_slider_value_tmp) num_slider_value_tmp->text = CountText(num_slider->Value());
        num_slider->GetSceneObject().SetActive(true);
    }
    GetSceneObject().SetActive(true);
}

void PopGood::Hide() {
    if (buyBtn) buyBtn->onClick.RemoveAllListeners();
    GetSceneObject().SetActive(false);
}

void PopGood::ShowGoodMsg(ShopType type, int32_t priceType, int32_t price, int32_t good_id,
                          const std::string& title, const std::string& des,
                          std::shared_ptr<const platform::Sprite> icon, bool activeBar,
                          platform::Handle<platform::SceneObject> hasBuyObj) {
    Show();
    // Must follow Show, which turns the slider on. A hidden slider still holds the 1 set there, so
    // Buy orders one.
    if (!activeBar && num_slider) num_slider->GetSceneObject().SetActive(false);
    if (title_tmp) title_tmp->text = title;
    if (des_tmp) des_tmp->text = des;
    if (Icon) Icon->sprite = std::move(icon);
    if (!buyBtn) return;
    // Otherwise one press would also buy the good shown before.
    buyBtn->onClick.RemoveAllListeners();
    platform::Handle<PopGood> self(this);
    buyBtn->onClick.AddListener([self, type, priceType, price, good_id, hasBuyObj] {
        if (PopGood* popup = self.Get()) popup->Buy(type, priceType, price, good_id, hasBuyObj);
    });
}

void PopGood::Buy(ShopType type, int32_t priceType, int32_t price, int32_t good_id,
                  const platform::Handle<platform::SceneObject>& hasBuyObj) {
    ShopManager* shop = ShopManager::I();
    // The unit price only: a count the balance cannot pay for is the server's to refuse.
    if (shop->GetCByType(priceType) < price) {
        PopMessageMananger::I()->ShowTextMsg("资源不足");
        return;
    }
    if (type == ShopType::EveryDay)
        if (platform::SceneObject* mark = hasBuyObj.Get()) mark->SetActive(true);
    const float value = num_slider ? num_slider->Value() : 1.0f;
    shop->ReqBuy(type, good_id, platform::FloatToInt<int32_t>(value));
    Hide();
}

}  // namespace game
