/*
 * Fills one equipment detail panel and carries out the actions behind its buttons. Activation
 * shows the buttons that fit PanelIndex, then ShowEquipInfo writes the labels and binds click
 * listeners that hold the item. Wearing and taking off work on the shared player record: an item
 * moves between the bag, keyed by its id, and a role's list of worn slots, after which the grid
 * and role window redraw and a request goes out whose answer is just logged. The free helpers do
 * the lookups and refusals ahead of those changes.
 */
#include "game/windows/PopEquipPanel.h"

#include <string>

#include <fmt/format.h>

#include "game/data/constants/Configs.h"
#include "game/data/records/EquipStats.h"
#include "game/data/records/JsonColumns.h"
#include "game/data/records/UserinfoData.h"
#include "game/shell/GameStateHooks.h"
#include "game/shell/Global.h"
#include "game/shell/PopMessageMananger.h"
#include "game/shell/Requests.h"
#include "game/shell/TsRequest.h"
#include "game/shell/UIComponent.h"
#include "game/shell/battle/RoleEntityData.h"
#include "game/windows/EquipGridMgr.h"
#include "game/windows/EquipLook.h"
#include "game/windows/EquipRequests.h"
#include "game/windows/Pop_Equip.h"
#include "game/windows/RoleInfoTarget.h"
#include "game/windows/TemplateParts.h"
#include "platform/engine/Console.h"
#include "platform/engine/SceneObject.h"

namespace game {
namespace {

using Ashgrove::EquipData;
using Ashgrove::UserinfoData;
using SrcFramework::Runtime::Component::UIComponent;

constexpr const char* kRoleWindow = "UI_RoleInfo";

void Toast(const std::string& text) {
    PopMessageMananger::I()->ShowTextMsg(text);
}

void SetText(const PopEquipPanel::TextRef& label, std::string text) {
    // A label the template lacks is skipped, so callers can write to each one without testing it.
    if (platform::ui::Text* widget = label.Get()) widget->text = std::move(text);
}

void ShowButton(const PopEquipPanel::ButtonRef& button, bool shown) {
    if (platform::ui::Button* widget = button.Get()) widget->GetSceneObject().SetActive(shown);
}

// Replaces the button's click listeners by `action`.
void Bind(const PopEquipPanel::ButtonRef& button, std::function<void()> action) {
    if (platform::ui::Button* widget = button.Get()) {
        // Clearing first leaves a single listener, so a panel reused for another item does not act
        // on the earlier one as well.
        widget->onClick.RemoveAllListeners();
        widget->onClick.AddListener(std::move(action));
    }
}

// The role the role window shows; null, with a log line, when there is none.
std::shared_ptr<SrcFramework::RoleEntityData> WindowRole() {
    // The cast gives null both for a null panel and for one without the interface, so these cases
    // share the log line with a window that has no role.
    auto* window = dynamic_cast<IRoleInfoTarget*>(UIComponent::GetPanel(kRoleWindow));
    auto role = window != nullptr ? window->TargetRoleData() : nullptr;
    if (role == nullptr) platform::Console::LogError("角色界面没有显示角色");
    return role;
}

// Call it after the record has changed, since both views are refreshed from here. A missing role
// window is skipped. Equip and take-off ask for the battle score animation, locking does not.
void RedrawAfterChange(bool showBattleScoreAnim) {
    EquipGridMgr::RefreshShown();
    if (auto* window = dynamic_cast<IRoleInfoRefresh*>(UIComponent::GetPanel(kRoleWindow)))
        window->RefreshRoleUI(showBattleScoreAnim);
}

// The worn-slot index of a record's slot type; outside the six slots it is refused with a log line.
bool SlotIndex(int32_t type, size_t& slot) {
    // Tested while still signed, because -1 cast to size_t would become a huge index. With six
    // slots 0 to 5 pass and 6 is refused; on refusal `slot` keeps its old value.
    if (type < 0 || type >= static_cast<int32_t>(UserinfoData::kWornSlots)) {
        platform::Console::LogError(fmt::format("装备位置{0}不在六个穿戴位之内", type));
        return false;
    }
    slot = static_cast<size_t>(type);
    return true;
}

// The worn slots of role `roleId`; null, with a log line, for a role without them.
UserinfoData::WornItems* WornOf(UserinfoData& player, int32_t roleId) {
    // The map hands out its values read-only; the record owns them and they are changed in place.
    auto* worn = const_cast<UserinfoData::WornItems*>(player.equips_data_role_wear.Find(roleId));
    if (worn == nullptr) {
        platform::Console::LogError(fmt::format("角色{0}没有穿戴位", roleId));
        return nullptr;
    }
    // A shorter list is padded with empty slots, so an index accepted by SlotIndex is in range for
    // the returned list: four stored entries become six, the last two null.
    if (worn->size() < UserinfoData::kWornSlots) worn->resize(UserinfoData::kWornSlots);
    return worn;
}

// The take-off of a worn item with the bag's capacity test; false when refused.
bool UnfixChecked(const std::shared_ptr<EquipData>& data) {
    const auto& player = Global::player();
    if (player == nullptr) return false;
    // The item needs a free place in the bag. The bag is counted as it stands, so during a swap
    // the replacement is still included.
    if (player->equips_data_inbag.Count() >= Configs::EQUIP_GRID_MAX) {
        Toast("请先清理背包");
        return false;
    }
    // The role comes from the role window and the slot from the item's table row, not from the
    // item's own role id or slot type. ReqEquip therefore looks at its slot again afterwards.
    const auto role = WindowRole();
    const auto row = Global::tables().TBEquip.GetOrDefault(data->Equip_id());
    if (role == nullptr || row == nullptr) return false;
    return PopEquipPanel::ReqTakeOff(static_cast<uint16_t>(role->EntityId),
                                     static_cast<int32_t>(row->Type()));
}

// `pars` is taken by value so that it lives in the coroutine while it waits. `success` is a bare
// pointer and must outlive the request; the callers pass string literals.
platform::Task<> SendLogged(ProtoType type, RequestPars pars, const char* success) {
    auto reply = co_await Request(type, std::move(pars));
    if (!reply) {
        platform::Console::LogError("请求超时");
        co_return;
    }
    const int32_t code = reply->AsInt();
    if (code == 0)
        platform::Console::Log(success);
    else
        platform::Console::LogError("出现未知错误");
}

}  // namespace

void PopEquipPanel::OnCreate() {
    platform::SceneObject& self = GetSceneObject();
    // W is deduced from the field, so each child is looked up as the component type its handle
    // holds. The paths must match the template's object names exactly, spaces included.
    auto find = [&self]<class W>(platform::Handle<W>& field, std::string_view path) {
        field = parts::Find<W>(self, path);
    };
    find(Slot, "Slot");
    find(Icon, "Slot/Icon");
    find(Name_Tmp, "EquipName_Text");
    find(Level_Tmp, "EquipLevel_Text");
    find(Score_Tmp, "Score_Text");
    find(ReqLevel_Tmp, "EquipReqLevel_Text");
    find(ReqCareer_Tmp, "EquipReqCareer_Text");
    find(Type_Tmp, "EquipType_Text");
    find(Prop1_Tmp, "EquipProp 1_Text");
    find(Prop2_Tmp, "EquipProp 2_Text");
    find(AdditionPropName_Tmp, "附加属性文本");
    find(AdditionPropValue_Tmp, "附加数值文本");
    find(Btn_Resolve, "Btn_分解");
    find(Btn_Lock, "Btn_锁定");
    find(Btn_Compare, "Btn_对比");
    find(Btn_Wear, "Btn_穿戴");
    find(Btn_Unfix, "Btn_脱下");
    find(Btn_Up, "Btn_提升");
}

void PopEquipPanel::OnEnable() {
    // PanelIndex must be set before the object is activated, because the choice of buttons is made
    // here. OnDisable hides all six, so cases 0 and 1 just switch on their own.
    switch (PanelIndex) {
        case 0:
            for (const ButtonRef* button : {&Btn_Resolve, &Btn_Compare, &Btn_Wear, &Btn_Lock, &Btn_Up})
                ShowButton(*button, true);
            break;
        case 1:
            ShowButton(Btn_Unfix, true);
            ShowButton(Btn_Lock, true);
            break;
        default:
            for (const ButtonRef* button : {&Btn_Resolve, &Btn_Compare, &Btn_Wear})
                ShowButton(*button, false);
            break;
    }
}

void PopEquipPanel::OnDisable() {
    for (const ButtonRef* button : {&Btn_Resolve, &Btn_Lock, &Btn_Compare, &Btn_Wear, &Btn_Up, &Btn_Unfix}) {
        ShowButton(*button, false);
        // The listeners share ownership of the shown item; removing them lets go of it and keeps a
        // later item from inheriting them.
        if (platform::ui::Button* widget = button->Get()) widget->onClick.RemoveAllListeners();
    }
}

// Expects OnCreate to have found the children. A null item or one without a table row returns
// before anything is written or bound, so the panel keeps its former content.
void PopEquipPanel::ShowEquipInfo(const std::shared_ptr<EquipData>& data) {
    if (data == nullptr) return;
    const auto row = Global::tables().TBEquip.GetOrDefault(data->Equip_id());
    if (row == nullptr) {
        platform::Console::LogError(fmt::format("装备表中没有{0}", data->Equip_id()));
        return;
    }
    const platform::Color quality = EquipLook::QualityColor(data->Quality());
    if (platform::ui::Image* slot = Slot.Get()) slot->color = quality;
    if (platform::ui::Image* icon = Icon.Get()) icon->sprite = EquipLook::EquipIcon(data->Equip_id());
    if (platform::ui::Text* name = Name_Tmp.Get()) {
        name->text = row->Name();
        name->color = quality;
    }
    FillTexts(*data, *row);

    auto hide = [] { Pop_Equip::Hide(true); };
    if (PanelIndex == 0) {
        // The item is captured by shared pointer and stays alive as long as the listener does. The
        // popup hides once the action returns, whether it went through or was refused.
        Bind(Btn_Resolve, [this, data, hide] {
            OnResolveClick(data);
            hide();
        });
        // The popup stays open here, since the comparison opens the worn item on the second panel
        // beside this one.
        Bind(Btn_Compare, [this, data] { OnCompareClick(data); });
        Bind(Btn_Wear, [this, data, hide] {
            OnEquipClick(data);
            hide();
        });
        Bind(Btn_Lock, [this, data, hide] {
            OnLockClick(data);
            hide();
        });
        // Hiding is left to the dialog's callback in OnUpClick, so the click alone keeps the popup
        // open.
        Bind(Btn_Up, [this, data] { OnUpClick(data); });
        // The caption names what the next click does, not the present state: a locked item offers
        // "解锁".
        if (platform::ui::Button* lock = Btn_Lock.Get())
            if (auto* label = lock->GetSceneObject().GetComponentInChildren<platform::ui::Text>(true))
                label->text = data->Islock() != 0 ? "解锁" : "锁定";
    } else if (PanelIndex == 1) {
        Bind(Btn_Unfix, [this, data, hide] {
            OnUnfixClick(data);
            hide();
        });
    }
}

void PopEquipPanel::FillTexts(const EquipData& data, const cfg::Equip& row) {
    SetText(Score_Tmp, fmt::format("评分:{0}", data.Score()));
    SetText(Level_Tmp, fmt::format("+{0}", data.Enhance()));
    SetText(ReqLevel_Tmp, fmt::format("<color=yellow>等级要求</color>:{0}", row.Level()));
    SetText(ReqCareer_Tmp, fmt::format("<color=yellow>职业需求</color>:{0}", row.Career()));
    SetText(Type_Tmp, fmt::format("{0}", row.Type()));

    // The affixes are parsed once and used twice: together they give the boost for both base
    // stats, and one by one they fill the two affix columns.
    const auto affixes = Ashgrove::ParseEquipAttributes(data.Equip_attribute());
    const float boost = Ashgrove::BaseStatBoost(affixes);
    std::pair<AttributeType, AttributeType> kinds{};
    // The row's Sort picks which two attributes Prop1 and Prop2 stand for. Without an entry
    // neither label is written.
    if (Configs::Equip_Base_Attr().TryGetValue(row.Sort(), kinds)) {
        SetText(Prop1_Tmp, fmt::format("<color=yellow>{0}</color>:{1}", kinds.first,
                                       Ashgrove::BaseStatValue(boost, row.Prop1(), data.Enhance())));
        SetText(Prop2_Tmp, fmt::format("<color=yellow>{0}</color>:{1}", kinds.second,
                                       Ashgrove::BaseStatValue(boost, row.Prop2(), data.Enhance())));
    }
    const auto& attrs = Global::tables().TBAttr;
    std::string names;
    std::string values;
    for (const auto& affix : affixes) {
        const auto kind = attrs.GetOrDefault(static_cast<int32_t>(affix.type));
        if (kind == nullptr) {
            platform::Console::LogError(fmt::format("词条表中没有{0}", static_cast<int32_t>(affix.type)));
            continue;
        }
        // The tier depends on the affix and the item's level, and serves both as the index of the
        // colour and as the number shown. Tier 2 takes colour entry 2 and prints "[T2]".
        const int32_t tier = Configs::GetTLevel(attrs, affix, row.Level());
        names += fmt::format("<color={0}>[T{1}]</color>{2}\n", Configs::T_Color()[tier], tier, kind->Msg());
        // Names and values go to separate labels that line up by row, so each affix must add one
        // line to both. An unknown affix is skipped before either string grows.
        values += fmt::format("+{0}{1}\n", affix.Num, kind->Suffix());
    }
    SetText(AdditionPropName_Tmp, std::move(names));
    SetText(AdditionPropValue_Tmp, std::move(values));
}

void PopEquipPanel::OnResolveClick(const std::shared_ptr<EquipData>& data) {
    GetSceneObject().SetActive(false);
    // Plain numbers are copied out so that the dialog's callback needs neither the panel, hidden
    // by now, nor the item.
    const int32_t id = data->Id();
    const int32_t quality = data->Quality();
    PopMessageMananger::I()->ShowDialog("确定分解这件装备吗? (分解后无法恢复)", "",
                                        [id, quality] { EquipRequests::ResolveEquip(id, quality); });
}

void PopEquipPanel::OnCompareClick(const std::shared_ptr<EquipData>& data) {
    const auto role = WindowRole();
    const auto& player = Global::player();
    size_t slot = 0;
    if (role == nullptr || player == nullptr || !SlotIndex(data->Equip_type(), slot)) return;
    UserinfoData::WornItems* worn = WornOf(*player, role->EntityId);
    // A role without worn slots and an empty slot both fall through to the toast; the first has
    // also been logged by WornOf.
    if (worn != nullptr && (*worn)[slot] != nullptr) {
        // Index 1 selects the second panel, which leaves the bag item on the first.
        if (Pop_Equip* popup = Pop_Equip::I()) popup->OpenPanel(1, (*worn)[slot]);
        return;
    }
    Toast("当前未装备, 无比对目标");
}

// Tests the career, then leaves level, bag and slot to ReqEquip. ReqEquip does not test the career
// itself, so a direct caller has to do so.
void PopEquipPanel::OnEquipClick(const std::shared_ptr<EquipData>& data) {
    const auto role = WindowRole();
    if (role == nullptr) return;
    const auto row = Global::tables().TBEquip.GetOrDefault(data->Equip_id());
    if (row == nullptr) {
        platform::Console::LogError(fmt::format("装备表中没有{0}", data->Equip_id()));
        return;
    }
    // True means refused, despite the name.
    if (CanEquipByType(*row, *role)) {
        Toast("职业不符, 无法装备");
        return;
    }
    ReqEquip(static_cast<uint16_t>(role->EntityId), data->Id());
}

bool PopEquipPanel::OnUnfixClick(const std::shared_ptr<EquipData>& data) {
    return UnfixChecked(data);
}

void PopEquipPanel::OnLockClick(const std::shared_ptr<EquipData>& data) {
    // Any nonzero state becomes 0, and 0 becomes 1.
    data->SyncIDIslock(data->Islock() == 0 ? 1 : 0);
    RedrawAfterChange(false);
}

void PopEquipPanel::OnUpClick(const std::shared_ptr<EquipData>& data) {
    const int32_t id = data->Id();
    PopMessageMananger::I()->ShowDialog(
        "是否使用装备提升石?(随机替换1个词条，蓝色品质以上)", "装备提升", [id] {
            // The callback captures just the id, so it does not depend on this panel when the
            // dialog is answered.
            RequestPars pars{platform::Boxed::From(id)};
            TsRequest::SendRequest(std::make_shared<ReqEquipUp>(), ProtoType::ReqEquipUp, std::move(pars));
            Pop_Equip::Hide(true);
        });
}

bool PopEquipPanel::CanEquipByType(const cfg::Equip& equipdata,
                                   const SrcFramework::RoleEntityData& roledata) {
    const int32_t item = static_cast<int32_t>(equipdata.Career());
    const int32_t role = static_cast<int32_t>(roledata.careerType);
    // Careers are bit masks, and an item mask of 0 admits everyone. For an item mask of 6, a role
    // of 2 gives 2 & ~6 = 0 and may wear it, while a role of 1 gives 1 and is refused.
    return item != 0 && (role & ~item) != 0;
}

// Runs the lookups and the level test before touching the record. A filled slot is then emptied
// through the full take-off, so a swap starts the take-off request first and the equip request
// second.
void PopEquipPanel::ReqEquip(uint16_t roleId, int32_t soleid) {
    const auto& player = Global::player();
    if (player == nullptr) return;
    std::shared_ptr<EquipData> item;
    if (!player->equips_data_inbag.TryGetValue(soleid, item) || item == nullptr) {
        platform::Console::LogError("没有这件装备");
        return;
    }
    std::shared_ptr<Ashgrove::RoleData> role;
    const auto row = Global::tables().TBEquip.GetOrDefault(item->Equip_id());
    if (!player->roles_data.TryGetValue(roleId, role) || role == nullptr || row == nullptr) {
        platform::Console::LogError(fmt::format("角色{0}或装备{1}的模板不存在", roleId, item->Equip_id()));
        return;
    }
    // Equal levels pass: an item of level 20 refuses a role at 19 and accepts one at 20.
    if (role->Level() < row->Level()) {
        Toast("等级不足, 无法穿戴");
        return;
    }
    size_t slot = 0;
    UserinfoData::WornItems* worn = WornOf(*player, roleId);
    if (worn == nullptr || !SlotIndex(item->Equip_type(), slot)) return;
    // A refused take-off (a full bag) stops the equip too: the worn item would otherwise be lost from
    // both the slot and the bag.
    if (const auto current = (*worn)[slot]) {
        if (!UnfixChecked(current)) return;
        // The take-off changed the record and redrew the windows, so the list is looked up again
        // instead of trusting the earlier pointer.
        worn = WornOf(*player, roleId);
        if (worn == nullptr) return;
        // The take-off chose its role and slot from the window and the table row. If these differ
        // from `roleId` and `slot`, the old item is still here, and writing over it would lose it.
        if ((*worn)[slot] != nullptr) {
            platform::Console::LogError(
                fmt::format("装备{0}的穿戴位与模板的类型不符, 未能脱下", current->Id()));
            return;
        }
    }
    (*worn)[slot] = item;
    // The local `item` keeps its own reference, so leaving the bag cannot destroy it.
    player->equips_data_inbag.Remove(soleid);
    item->SetEquipRoleid(static_cast<int16_t>(roleId));
    // Redraw last, when slot, bag and the item's role id agree.
    RedrawAfterChange(true);
    RequestPars pars{platform::Boxed::From(roleId), platform::Boxed::From(soleid)};
    SendLogged(ProtoType::Equip, std::move(pars), "装备成功").Forget();
}

// Has no bag capacity test of its own; UnfixChecked does that before calling. The slot, the item's
// role id and the bag change together, then the views redraw and the request starts.
bool PopEquipPanel::ReqTakeOff(uint16_t roleid, int32_t type) {
    const auto& player = Global::player();
    size_t slot = 0;
    if (player == nullptr || !SlotIndex(type, slot)) return false;
    UserinfoData::WornItems* worn = WornOf(*player, roleid);
    // A copy of the pointer, not a reference to the slot: it keeps the item alive between clearing
    // the slot and adding it to the bag.
    const auto item = worn != nullptr ? (*worn)[slot] : nullptr;
    if (item == nullptr) {
        platform::Console::LogError("未穿戴装备");
        return false;
    }
    // 0 stands for no wearer, the counterpart of the role id ReqEquip stores.
    item->SetEquipRoleid(0);
    (*worn)[slot] = nullptr;
    // Keyed by the item's own id, the key under which ReqEquip looks it up.
    player->equips_data_inbag.Set(item->Id(), item);
    RedrawAfterChange(true);
    // SlotIndex has already bounded `type`, so narrowing it loses nothing.
    RequestPars pars{platform::Boxed::From(roleid), platform::Boxed::From(static_cast<uint16_t>(type))};
    SendLogged(ProtoType::TakeOff, std::move(pars), "脱下成功").Forget();
    return true;
}

}  // namespace game
