/*
 * Draws the detail panel of one selected equipment good and sends its purchase. OnCreate fills the
 * grid, picks the starting good and calls RefreshUI, which joins the good with its equipment row,
 * rebuilds the cost entries through AddCost and rewires the buy button. A press goes through
 * ReqBuyEquip to the BuyEquip coroutine, which reports the answer by toast or log line and touches
 * neither the page nor the player record. RefreshUI reads current_equip, so that has to be
 * assigned before the call.
 */
#include "game/windows/EquipPage.h"

#include <fmt/format.h>

#include "game/data/config/EntryText.h"
#include "game/data/constants/Configs.h"
#include "game/data/constants/Quality.h"
#include "game/data/records/ShopType.h"
#include "game/data/records/UserinfoData.h"
#include "game/shell/Global.h"
#include "game/shell/PopMessageMananger.h"
#include "game/shell/Requests.h"
#include "game/windows/ShopIcons.h"
#include "game/windows/ShopItemViews.h"
#include "game/windows/ShopPages.h"
#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"

namespace game {
namespace {

void SetText(const EquipPage::TextRef& label, std::string text) {
    // A handle that yields no widget is skipped, so a layout lacking one label still shows the
    // others.
    if (platform::ui::Text* widget = label.Get()) widget->text = std::move(text);
}

platform::Task<> BuyEquip(int32_t good_id) {
    RequestPars pars{platform::Boxed::From(static_cast<uint16_t>(ShopType::Equip)),
                     platform::Boxed::From(good_id)};
    auto reply = co_await Request(ProtoType::BuyGood, std::move(pars));
    if (!reply) {
        platform::Console::LogError("超时");
        co_return;
    }
    switch (reply->AsInt()) {
        case 0:
            PopMessageMananger::I()->ShowTextMsg("兑换成功!");
            break;
        case -1:
            PopMessageMananger::I()->ShowTextMsg("装备不存在, 兑换失败!");
            break;
        case -2:
            PopMessageMananger::I()->ShowTextMsg("资源不足, 购买失败!");
            break;
        default:
            platform::Console::LogError("出现未知错误!");
    }
}

}  // namespace

void EquipPage::OnCreate() {
    const auto& goods = Global::tables().TBEquip_Good;
    if (good_grid_view) InitRowGrid<EquipGoodItemView>(*good_grid_view, goods.DataList());
    current_equip = goods.GetOrDefault(kFirstGood);
    if (current_equip == nullptr)
        platform::Console::LogError(fmt::format("装备商店没有ID为{0}的商品, 未选中任何商品", kFirstGood));
    RefreshUI();
}

void EquipPage::RefreshUI() {
    // With nothing selected, the panel keeps what it showed before and the buy button keeps its
    // earlier listeners.
    if (current_equip == nullptr) return;
    const auto cfg = Global::tables().TBEquip.GetOrDefault(current_equip->Eid());
    if (cfg == nullptr) {
        platform::Console::LogError(
            fmt::format("装备商品{0}的装备{1}不在装备表中", current_equip->ID(), current_equip->Eid()));
        return;
    }
    if (Icon) Icon->sprite = ShopIcons::Equip(cfg->SpriteName());
    SetText(Name_Tmp, cfg->Name());
    SetText(ReqLevel_Tmp, fmt::format("需求等级:{0}", cfg->Level()));
    SetText(Quality_Tmp, fmt::format("初始品质:{0}", static_cast<Quality>(current_equip->Quality())));
    SetText(Career_Tmp, cfg::EnumToString(cfg->Career()));
    // The sort selects a pair of attribute labels, printed on two lines so that they stand beside
    // Prop1 and Prop2 in the value label.
    const auto& attrs = Configs::Equip_Base_Attr()[cfg->Sort()];
    SetText(BaseProp_Tmp,
            fmt::format("<color=yellow>{0}</color>:\n<color=yellow>{1}</color>:", attrs.first, attrs.second));
    SetText(BasePropValue_Tmp, fmt::format("{0}\n{1}", cfg->Prop1(), cfg->Prop2()));

    // The previous good's entries go first; otherwise each redraw would add its costs below the
    // old ones.
    if (platform::SceneObject* costs = ConsumeOri.Get())
        for (platform::SceneObject* child : costs->Children()) platform::Engine::Current().Destroy(*child);
    for (const std::string& entry : current_equip->Consume()) AddCost(entry);
    if (BuyButton) {
        // RefreshUI can run repeatedly, so earlier listeners are dropped; without this, one press
        // would send a purchase for each redraw.
        BuyButton->onClick.RemoveAllListeners();
        BuyButton->onClick.AddListener([this] {
            if (current_equip != nullptr) ReqBuyEquip(current_equip->ID());
        });
    }
}

void EquipPage::AddCost(const std::string& entry) {
    if (!ConsumeItem || !ConsumeOri) return;
    const cfg::EntryText cost = cfg::EntryText::Parse(entry);
    const auto& player = Global::player();
    std::shared_ptr<const platform::Sprite> icon;
    bool enough = false;
    // Kind 1 is paid in diamonds and kind 0 in coins; another kind is taken as a prop id and
    // looked up in the player's stacks. A missing player or stack counts as not held. For example,
    // a cost of 5 against a stack of 4 is drawn red, against a stack of 5 green.
    if (cost.kind == 1) {
        icon = ShopIcons::Currency(1);
        enough = player != nullptr && player->Diamond() >= cost.count;
    } else if (cost.kind == 0) {
        icon = ShopIcons::Currency(0);
        enough = player != nullptr && player->Coin() >= cost.count;
    } else {
        icon = ShopIcons::PropOfRow(cost.kind);
        std::shared_ptr<Ashgrove::PropData> stack;
        enough = player != nullptr && player->props_data.TryGetValue(cost.kind, stack) && stack != nullptr &&
                 stack->Count() >= cost.count;
    }
    platform::SceneObject& item =
        platform::Engine::Current().Instantiate(ConsumeItem->GetSceneObject(), ConsumeOri.Get());
    item.SetActive(true);
    if (auto* image = item.GetComponent<platform::ui::Image>()) image->sprite = std::move(icon);
    platform::SceneObject* label = item.FindChild("CountText");
    if (auto* text = label != nullptr ? label->GetComponent<platform::ui::Text>() : nullptr) {
        text->text = std::to_string(cost.count);
        text->color = enough ? platform::Color{0, 1, 0, 1} : platform::Color{1, 0, 0, 1};
    }
}

void EquipPage::ReqBuyEquip(int32_t good_id) {
    // The task is not bound to the page, and BuyEquip uses nothing of the page after its wait.
    BuyEquip(good_id).Forget();
}

}  // namespace game
