/*
 * Drives the forge from pick to result. Grid cells report a pick to OnSelectChange, which stores
 * the item and writes its stats, affixes and costs; tabs only change which cost is shown. Each
 * operation button checks that an item is picked, then its method starts Run, which sends the
 * item's id, waits, and on code 0 updates the player's local records. Run ends by redrawing the
 * grids and selecting the resulting item again, so the next operation starts from the current
 * record.
 */
#include "game/windows/ForgePage.h"

#include <optional>
#include <string>

#include <fmt/format.h>

#include "game/data/config/Tables.h"
#include "game/data/constants/Configs.h"
#include "game/data/records/EquipStats.h"
#include "game/data/records/JsonColumns.h"
#include "game/data/records/UserinfoData.h"
#include "game/shell/Global.h"
#include "game/shell/PopMessageMananger.h"
#include "game/shell/Requests.h"
#include "game/windows/EquipGridMgr.h"
#include "game/windows/EquipLook.h"
#include "game/windows/TemplateParts.h"
#include "platform/engine/Console.h"

namespace game {
namespace {

using Ashgrove::EquipData;

void Toast(const std::string& text) {
    PopMessageMananger::I()->ShowTextMsg(text);
}

void SetText(const ForgePage::TextRef& label, std::string text) {
    if (platform::ui::Text* widget = label.Get()) widget->text = std::move(text);
}

// What tells the three operations apart.
struct Operation {
    ProtoType request;
    const char* success;
    // Shown for -1 and -3 (null: the generic text).
    const char* shortText;
    const char* perfectText;
    // The reply brings the whole new item (polish, promote); intensify changes the item itself.
    bool replyItem;
    // The time-out goes to the error log (polish) or the plain log.
    bool timeoutIsError;
};

// Indexed by the `type` given to Run, so the order must stay that of the tabs and of the cost
// types: 0 polish, 1 promote, 2 intensify.
constexpr Operation kOperations[] = {
    {ProtoType::Polish, "洗练成功", "材料不足，洗练失败", nullptr, true, true},
    {ProtoType::Promote, "品质提升成功", "材料不足!", "品质已达完美", true, false},
    {ProtoType::Intensify, "强化成功", "材料不足", "强化已达完美", false, false},
};

}  // namespace

void ForgePage::OnCreate() {
    BindTabs();
    const std::pair<ButtonRef*, void (ForgePage::*)()> actions[] = {{&polish_btn, &ForgePage::Polish},
                                                                    {&promote_btn, &ForgePage::Promote},
                                                                    {&intensify_btn, &ForgePage::Intensify}};
    for (const auto& [button, action] : actions) {
        if (platform::ui::Button* widget = button->Get())
            widget->onClick.AddListener([this, action] {
                // This check is what lets Polish, Promote and Intensify use select_equip_data
                // without testing it; a direct caller must make sure an item is picked.
                if (select_equip_data == nullptr)
                    Toast("请先选择装备");
                else
                    (this->*action)();
            });
    }
    if (platform::ui::ScrollGrid* view = equip_view.Get()) {
        const auto& player = Global::player();
        // The grid's callback holds a handle, not `this`, so it returns no cell once the page is
        // gone.
        platform::Handle<ForgePage> self(this);
        view->Init(player ? player->equips_data_inbag.Count() : 0,
                   [self](platform::ui::ScrollGrid& grid, int32_t index, int32_t row, int32_t col) {
                       ForgePage* page = self.Get();
                       return page != nullptr ? page->OnGetItem(grid, index, row, col) : nullptr;
                   });
    }
}

void ForgePage::BindTabs() {
    platform::SceneObject* parent = GetSceneObject().Parent();
    if (parent == nullptr) return;
    for (int32_t page = 0; page < 3; ++page) {
        auto* toggle = parts::Find<platform::ui::Toggle>(*parent, kTabPaths[page]);
        if (toggle == nullptr) continue;
        // The loop number is captured by value and becomes PageIndex, so the order of kTabPaths
        // decides which cost each tab shows. A missing toggle is skipped without shifting the
        // others.
        toggle->onValueChanged.AddListener([this, page](bool on) {
            // Switching tabs can also notify the toggle being turned off; only the one turned on
            // may set the page.
            if (!on) return;
            PageIndex = page;
            RefreshCosts();
        });
    }
}

void ForgePage::OnEnable() {
    const auto& player = Global::player();
    if (platform::ui::ScrollGrid* view = equip_view.Get()) {
        // The bag may have changed while the page was inactive, so the count is read again before
        // the cells are redrawn.
        view->SetItemCount(player ? player->equips_data_inbag.Count() : 0, true);
        view->RefreshShownItems();
    }
    SetNull();
}

// Drops the pick and everything drawn from it. The icon is hidden by a fully transparent color,
// which OnSelectChange sets back to white. PageIndex is kept, and refreshing costs with a null
// item empties the list.
void ForgePage::SetNull() {
    select_equip_data = nullptr;
    if (platform::ui::Image* icon = select_icon.Get()) icon->color = {0, 0, 0, 0};
    if (platform::ui::Image* frame = slot.Get()) frame->color = platform::Color::White();
    SetText(equip_level_tmp, {});
    SetText(equip_data_attr_tmp, {});
    SetText(equip_data_attr_num_tmp, {});
    RefreshCosts();
}

void ForgePage::RefreshCosts() {
    if (ConsumeList* list = cs_list.Get()) list->RefreshConsumeList(select_equip_data, PageIndex);
}

void ForgePage::RefreshShown() {
    if (platform::ui::ScrollGrid* view = equip_view.Get()) view->RefreshShownItems();
}

platform::SceneObject* ForgePage::OnGetItem(platform::ui::ScrollGrid& view, int32_t index, int32_t, int32_t) {
    if (index < 0) return nullptr;
    platform::Console::Log(std::to_string(index));
    const auto& player = Global::player();
    // An index at or past the bag's count gets no cell, for example when the bag has shrunk since
    // the grid's count was set.
    if (player == nullptr || index >= player->equips_data_inbag.Count()) return nullptr;
    std::shared_ptr<EquipData> item;
    int32_t position = 0;
    // The bag is a keyed collection, so the grid index is turned into an item by counting through
    // it: index 2 takes the third entry in iteration order. Each cell request walks the whole bag.
    for (const auto& pair : player->equips_data_inbag)
        if (position++ == index) item = pair.Value;
    platform::SceneObject& cell = view.NewItem("Item");
    if (item == nullptr) return &cell;
    if (auto* image = cell.GetComponent<platform::ui::Image>())
        image->color = EquipLook::QualityColor(item->Quality());
    if (auto* pick = cell.GetComponent<EquipPolishItemView>()) {
        platform::Handle<ForgePage> self(this);
        pick->SetData(item, [self](const std::shared_ptr<EquipData>& data) {
            if (ForgePage* page = self.Get()) page->OnSelectChange(data);
        });
    }
    return &cell;
}

// Checks the item and its template row before changing anything, so a null item or an unknown
// equipment id leaves the earlier pick and its texts in place.
void ForgePage::OnSelectChange(const std::shared_ptr<EquipData>& data) {
    if (data == nullptr) return;
    const auto row = EquipLook::Template(data->Equip_id());
    if (row == nullptr) return;
    select_equip_data = data;
    if (platform::ui::Image* icon = select_icon.Get()) {
        icon->color = platform::Color::White();
        icon->sprite = EquipLook::EquipIcon(data->Equip_id());
    }
    if (platform::ui::Image* frame = slot.Get()) frame->color = EquipLook::QualityColor(data->Quality());

    // Two labels are filled side by side, names in one and values in the other. Each block must
    // add the same number of line breaks to both strings, or names and values stop lining up.
    std::string names;
    std::string values;
    const auto affixes = Ashgrove::ParseEquipAttributes(data->Equip_attribute());
    const float boost = Ashgrove::BaseStatBoost(affixes);
    std::pair<AttributeType, AttributeType> kinds{};
    // A template sort without an entry here gets no base stat lines, and the affixes then start on
    // the first line.
    if (Configs::Equip_Base_Attr().TryGetValue(row->Sort(), kinds)) {
        names += fmt::format("<color=yellow>{0}</color>:\n<color=yellow>{1}</color>:\n", kinds.first,
                             kinds.second);
        values += fmt::format("{0}\n{1}\n", Ashgrove::BaseStatValue(boost, row->Prop1(), data->Enhance()),
                              Ashgrove::BaseStatValue(boost, row->Prop2(), data->Enhance()));
    }
    const auto& attrs = Global::tables().TBAttr;
    int32_t n = 0;
    for (const auto& affix : affixes) {
        // Counted before the lookup, so a skipped affix leaves a gap: if the second of three is
        // unknown, the list shows numbers 1 and 3.
        ++n;
        const auto kind = attrs.GetOrDefault(static_cast<int32_t>(affix.type));
        if (kind == nullptr) {
            platform::Console::LogError(fmt::format("词条表中没有{0}", static_cast<int32_t>(affix.type)));
            continue;
        }
        const int32_t tier = Configs::GetTLevel(attrs, affix, row->Level());
        // Growing affixes scale their shown range with the template's level: a range of 2 to 5 at
        // level 10 reads (20-50), while a fixed affix stays (2-5).
        const int32_t f = kind->IsGrow() ? row->Level() : 1;
        names += fmt::format("词条{0}:{1}\n", n, kind->Msg());
        values += fmt::format("<color={0}>[T{1}]</color> +{2} ({3}-{4})\n", Configs::T_Color()[tier], tier,
                              std::to_string(affix.Num) + kind->Suffix(), kind->Min() * f, kind->Max() * f);
    }
    SetText(equip_data_attr_tmp, std::move(names));
    SetText(equip_data_attr_num_tmp, std::move(values));
    SetText(equip_level_tmp, fmt::format("+{0}", data->Enhance()));
    RefreshCosts();
}

void ForgePage::Polish() {
    Run(0, select_equip_data).BindTo(*this).Forget();
}

void ForgePage::Promote() {
    // Quality 4 is answered here without a request, in step with CostRow, which has no promotion
    // row above quality 3.
    if (select_equip_data->Quality() >= kPerfectQuality) {
        Toast("品质已达完美");
        return;
    }
    Run(1, select_equip_data).BindTo(*this).Forget();
}

void ForgePage::Intensify() {
    // Enhancement 21 may still be sent and becomes 22; from 22 on only the message is shown.
    if (select_equip_data->Enhance() >= kPerfectEnhance) {
        Toast("强化已达完美");
        return;
    }
    Run(2, select_equip_data).BindTo(*this).Forget();
}

// The item is taken by value, so the coroutine keeps it alive across the wait, and a pick made
// meanwhile does not change which item the result belongs to. `type` must be 0 to 2, as it indexes
// kOperations unchecked.
platform::Task<> ForgePage::Run(int32_t type, std::shared_ptr<EquipData> item) {
    const Operation& operation = kOperations[type];
    // The cost row of the item as it was when the request went out.
    const auto cost = ConsumeList::CostRow(*item, type);
    RequestPars pars{platform::Boxed::From(item->Id())};
    auto reply = co_await Request(operation.request, std::move(pars));
    if (!reply) {
        if (operation.timeoutIsError)
            platform::Console::LogError("超时");
        else
            platform::Console::Log("超时");
        co_return;
    }
    const int32_t code = reply->AsInt();
    // Any nonzero code ends here with the local records untouched. Polish has no perfect text, so
    // -3 falls through to the generic message there.
    if (code != 0) {
        if (code == -1)
            Toast(operation.shortText);
        else if (code == -3 && operation.perfectText != nullptr)
            Toast(operation.perfectText);
        else
            Toast("未知错误");
        co_return;
    }
    const auto& player = Global::player();
    std::shared_ptr<EquipData> shown = item;
    if (operation.replyItem) {
        shown = reply->To<std::shared_ptr<EquipData>>();
        if (shown == nullptr) {
            platform::Console::LogError(fmt::format("{0}的回复中没有装备", ProtoTypeName(operation.request)));
            co_return;
        }
    }
    // A missing cost row does not stop the update, since the server has already accepted the
    // operation; the item still changes and only the local prop removal is left out.
    if (cost == nullptr)
        platform::Console::LogError(
            fmt::format("装备{0}没有{1}的消耗行, 未扣除材料", item->Id(), ProtoTypeName(operation.request)));
    else
        for (const auto& pair : cost->PropsDic()) player->RemoveProp(pair.Key, pair.Value);
    if (operation.replyItem) {
        // Stored under its own id, the replied item takes the place of the bag's record with that
        // id; `item` still points to the old object.
        player->equips_data_inbag.Set(shown->Id(), shown);
    } else {
        // Intensify is mirrored locally on the shared record: enhancement 5 and score 120 become 6
        // and 130.
        item->SetEnhance(item->Enhance() + 1);
        item->SetScore(item->Score() + kScorePerEnhance);
    }
    // The redraws follow the record changes because the page's cells read the bag while being
    // drawn.
    EquipGridMgr::RefreshShown();
    RefreshShown();
    Toast(operation.success);
    // Selecting the result moves select_equip_data to a replaced item and recalculates texts and
    // costs for the new quality or enhancement.
    OnSelectChange(shown);
}

}  // namespace game
