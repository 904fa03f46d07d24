/*
 * Shows one role and sends its upgrade and reset requests. OpenUI keeps a handle to the role's
 * cell; RoleAsset reads the asset from that cell and RoleRecord finds the player's record under
 * the same id, both afresh on each call. RefreshRoleUI combines the two to draw the costs, stars,
 * equipment, skills and stats. OnInit wires the lasting buttons and the currency events, while the
 * two move buttons get their listeners on open and lose them in CloseUI. The requests only report
 * their outcome in a message and leave the role's record as it is.
 */
#include "game/windows/UI_RoleInfo.h"

#include <exception>

#include <fmt/format.h>

#include "game/data/config/Tables.h"
#include "game/data/constants/Configs.h"
#include "game/data/constants/IntExtension.h"
#include "game/data/records/UserinfoData.h"
#include "game/shell/EventComponent.h"
#include "game/shell/Global.h"
#include "game/shell/PopMessageMananger.h"
#include "game/shell/RoleManager.h"
#include "game/shell/UIComponent.h"
#include "game/shell/battle/RoleEntityData.h"
#include "game/shell/ui/WindowArgs.h"
#include "game/windows/AttrPointPanel.h"
#include "game/windows/EquipGridMgr.h"
#include "game/windows/EquipItemView.h"
#include "game/windows/EquipLook.h"
#include "game/windows/EquipRequests.h"
#include "game/windows/PopBattleScore.h"
#include "game/windows/PropGridMgr.h"
#include "game/windows/RoleDrawing.h"
#include "game/windows/RoleItemView.h"
#include "game/windows/UI_Main.h"
#include "game/windows/UI_RoleSkill.h"
#include "platform/engine/Console.h"
#include "platform/runtime/FloatToInt.h"
#include "platform/runtime/NumberParse.h"
#include "platform/runtime/Utf16.h"

namespace game {

using SrcFramework::Grid::GridType;
using SrcFramework::Runtime::Component::EventComponent;
using SrcFramework::Runtime::Component::UIComponent;

namespace {

// Marks a cost the player cannot cover; the other colour marks one that is covered.
constexpr platform::Color kShort = platform::Color::Red();
constexpr platform::Color kEnough = platform::Color::White();
// The label's prefix before the power, in UTF-16 units ("战力:").
constexpr int32_t kPowerPrefix = 3;

void SetText(const UI_RoleInfo::TextRef& label, std::string text) {
    if (platform::ui::Text* widget = label.Get()) widget->text = std::move(text);
}

void SetCost(const UI_RoleInfo::TextRef& label, int64_t need, bool enough) {
    // The colour is written on each call, so a label that was red turns white again once the
    // player has enough.
    if (platform::ui::Text* widget = label.Get()) {
        widget->text = fmt::format("需要:{0}", need);
        widget->color = enough ? kEnough : kShort;
    }
}

void ShowParent(const UI_RoleInfo::TextRef& label, bool shown) {
    // Switches the label's parent object, so whatever else sits under that parent appears and
    // disappears with the label.
    if (platform::ui::Text* widget = label.Get())
        if (platform::SceneObject* parent = widget->GetSceneObject().Parent()) parent->SetActive(shown);
}

void Toast(const std::string& text) {
    PopMessageMananger::I()->ShowTextMsg(text);
}

}  // namespace

void UI_RoleInfo::OnInit() {
    UIBase::OnInit();
    platform::Handle<UI_RoleInfo> self(this);
    // The actions are plain function pointers and can capture nothing, so the window is passed to
    // them, looked up through the handle at the click.
    const auto bind = [&](const ButtonRef& button, void (*action)(UI_RoleInfo&)) {
        if (platform::ui::Button* widget = button.Get())
            widget->onClick.AddListener([self, action] {
                if (UI_RoleInfo* window = self.Get()) action(*window);
            });
    };
    bind(SkillBtn, [](UI_RoleInfo& window) { window.OnSkillClick(); });
    bind(QuickResolveBtn, [](UI_RoleInfo& window) { window.OnQuickResolveClick(); });
    bind(UpgradeBtn, [](UI_RoleInfo& window) { window.ReqRoleUpgrade().Forget(); });
    bind(ResetBtn, [](UI_RoleInfo& window) { window.ReqRoleReset(); });
    // Either grid manager may be absent, in which case its grid is left out and the rest of the
    // setup goes on.
    if (PropGridMgr* props = PropGridMgr::I()) props->GenerateGrid();
    if (EquipGridMgr* equips = EquipGridMgr::I()) equips->GenerateGrid();
    RegisterCurrencyEvents();
}

void UI_RoleInfo::RegisterCurrencyEvents() {
    // The registrations outlive a destroyed window: each handler checks that it still exists.
    platform::Handle<UI_RoleInfo> self(this);
    // Builds a handler from two member pointers, the label to fill and the column to read. For
    // coins, CoinTmp receives Coin() in currency form. The amount is read from the player when the
    // event fires; the event's own arguments are ignored.
    const auto label = [self](TextRef UI_RoleInfo::*field,
                              int64_t (Ashgrove::UserinfoData::*column)() const) {
        return [self, field, column](const EventComponent::Args&) {
            UI_RoleInfo* window = self.Get();
            if (window == nullptr || Global::player() == nullptr) return;
            SetText(window->*field, IntExtension::ToCurrency(((*Global::player()).*column)()));
        };
    };
    EventComponent::Register("USERINFO_COIN", label(&UI_RoleInfo::CoinTmp, &Ashgrove::UserinfoData::Coin));
    EventComponent::Register("USERINFO_DIAMOND",
                             label(&UI_RoleInfo::DiamondTmp, &Ashgrove::UserinfoData::Diamond));
    EventComponent::Register("USERINFO_EXPBALL",
                             label(&UI_RoleInfo::ExpballTmp, &Ashgrove::UserinfoData::Expball));
}

void UI_RoleInfo::OpenUI(std::shared_ptr<UIArgBase> arg) {
    UIBase::OpenUI(arg);
    // Comes before the argument is examined, so the bag toggle is switched on even when no role
    // was passed.
    if (platform::ui::Toggle* bag = bagTog.Get()) bag->SetIsOn(true);
    auto roleArg = std::dynamic_pointer_cast<UIRoleInfoArg>(arg);
    // Without a role argument the previous target stays and nothing is redrawn.
    if (roleArg == nullptr) return;
    target = roleArg->target;
    RoleItemView* cell = target.Get();
    if (cell == nullptr) return;
    SrcFramework::Grid::Grid* slot = cell->grid.Get();
    // A cell that sits in no grid is treated as having the zero value of GridType.
    RefalshUIButton(target, slot != nullptr ? slot->gridType : GridType{});
    // No popup on opening: the power label may still hold the number of the role shown before, and
    // comparing two different roles would mean nothing.
    RefreshRoleUI(false);
}

// Leaves only the move that changes something: a role in the battle grid keeps the bag button, and
// one in the bag grid keeps the battle button. This method hides buttons but does not show them
// again; that is left to CloseUI.
void UI_RoleInfo::RefalshUIButton(const platform::Handle<RoleItemView>& item, GridType type) {
    platform::ui::Button* battle = BattleBtn.Get();
    platform::ui::Button* bag = PutBagBtn.Get();
    UI_Main* lobby = UIComponent::GetPanel<UI_Main>();
    // Moving a role is offered only over an active main window. Elsewhere both buttons are hidden
    // and get no listener.
    if (lobby == nullptr || !lobby->GetSceneObject().ActiveInHierarchy()) {
        if (battle != nullptr) battle->GetSceneObject().SetActive(false);
        if (bag != nullptr) bag->GetSceneObject().SetActive(false);
        return;
    }
    if (type == GridType::战斗角色 && battle != nullptr) battle->GetSceneObject().SetActive(false);
    if (type == GridType::背包角色 && bag != nullptr) bag->GetSceneObject().SetActive(false);
    platform::Handle<UI_RoleInfo> self(this);
    // Makes the click handler for one destination. The cell is looked up at the click; if it is
    // gone, nothing is moved and the window merely closes.
    const auto move = [item, self](GridType to) {
        return [item, self, to] {
            if (RoleItemView* cell = item.Get()) RoleManager::I()->RoleMoveToTargetGrid(cell->data, to);
            if (UI_RoleInfo* window = self.Get()) window->CloseUI();
        };
    };
    // Listeners add up on a button. Without their removal in CloseUI, a click for the next role
    // would also move the earlier one.
    if (battle != nullptr) battle->onClick.AddListener(move(GridType::战斗角色));
    if (bag != nullptr) bag->onClick.AddListener(move(GridType::背包角色));
}

void UI_RoleInfo::CloseUI() {
    UIBase::CloseUI();
    // Restores what RefalshUIButton starts from: both buttons visible and without listeners. Their
    // listeners are bound to one role's cell and must not survive into the next opening.
    for (const ButtonRef& button : {PutBagBtn, BattleBtn}) {
        if (platform::ui::Button* widget = button.Get()) {
            widget->onClick.RemoveAllListeners();
            widget->GetSceneObject().SetActive(true);
        }
    }
}

std::shared_ptr<SrcFramework::RoleEntityData> UI_RoleInfo::RoleAsset() const {
    // Null once the cell is destroyed, so a null check on the result covers that case as well.
    const RoleItemView* cell = target.Get();
    return cell != nullptr ? cell->data : nullptr;
}

std::shared_ptr<Ashgrove::RoleData> UI_RoleInfo::RoleRecord() const {
    const auto asset = RoleAsset();
    std::shared_ptr<Ashgrove::RoleData> role;
    // The result stays null without an asset, a player or an entry for the id. A non-null record
    // therefore also tells the caller that a player exists.
    if (asset != nullptr && Global::player() != nullptr)
        Global::player()->roles_data.TryGetValue(asset->EntityId, role);
    return role;
}

int32_t UI_RoleInfo::RoleBattlePower(const SrcFramework::NumericalBase& p) {
    // Added left to right in single precision, as written: the order changes the rounding.
    float power = static_cast<float>(p.MaxHP) * 0.1f;
    power = power + static_cast<float>(p.ATK);
    power = power + static_cast<float>(p.Defence);
    power = power + static_cast<float>(p.ActionSpeed) * 2.5f;
    power = power + static_cast<float>(p.ArmorPenetration);
    power = power + static_cast<float>(p.CritRate * 2);
    power = power + static_cast<float>(p.CriticalDamage) * 0.5f;
    return platform::FloatToInt<int32_t>(power);
}

// Recovers the last shown power from the label's text: "战力:1510" gives 1510. A text that is too
// short, or whose remainder is no number, gives no value, and the caller then skips the popup. The
// prefix written in RefreshRoleUI and kPowerPrefix must change together.
std::optional<int32_t> UI_RoleInfo::ShownPower(const std::string& label) {
    // Counted in UTF-16 units because the prefix is 3 of those but 7 bytes in UTF-8; cutting by
    // bytes would split a character.
    if (platform::Utf16Length(label) < kPowerPrefix) return std::nullopt;
    int32_t power = 0;
    if (!platform::TryParseInteger(platform::Utf16Substring(label, kPowerPrefix), power)) return std::nullopt;
    return power;
}

void UI_RoleInfo::DrawCosts(const Ashgrove::UserinfoData& player, int32_t level) {
    // The price of the next level stands in the row of the current one, the same row that
    // ReqRoleUpgrade checks.
    const auto grade = Global::tables().TBGrade.GetOrDefault(level);
    if (grade == nullptr) {
        if (!missingGradeLogged_)
            platform::Console::LogError(fmt::format("No grade row for role level {0}", level));
        missingGradeLogged_ = true;
        return;
    }
    // A row that asks for no break material hides that cost altogether, whereas the coin and
    // experience costs are shown even at zero.
    ShowParent(UpgradeNeedBreakTmp, grade->RoleNeedBreak() > 0);
    ShowParent(UpgradeNeedBlueBreakText, grade->RoleNeedBlueBreak() > 0);
    SetCost(UpgradeNeedCoinTmp, grade->RoleNeedCoin(), player.Coin() >= grade->RoleNeedCoin());
    SetCost(UpgradeNeedExpballTmp, grade->RoleNeedExp(), player.Expball() >= grade->RoleNeedExp());
    // The two break materials are checked as props by id, unlike coins and experience balls, which
    // are columns of the player record.
    SetCost(UpgradeNeedBreakTmp, grade->RoleNeedBreak(),
            player.isPropEnough(kBreakProp, grade->RoleNeedBreak()));
    SetCost(UpgradeNeedBlueBreakText, grade->RoleNeedBlueBreak(),
            player.isPropEnough(kBlueBreakProp, grade->RoleNeedBlueBreak()));
}

void UI_RoleInfo::RefreshRoleUI(bool showBattleScoreAnim) {
    const auto asset = RoleAsset();
    const auto role = RoleRecord();
    const auto& player = Global::player();
    if (asset == nullptr || role == nullptr || player == nullptr) {
        platform::Console::LogWarning("角色窗口没有可显示的角色");
        return;
    }
    const int32_t level = role->Level();
    // Stays empty when the calculation throws; the later steps that need the stats test it first.
    std::optional<SrcFramework::NumericalBase> panel;
    try {
        panel = asset->GetPanelData(level);
    } catch (const std::exception& error) {
        // The rest of the window still draws; the stats, the power and the popup wait for a panel.
        platform::Console::LogError(
            fmt::format("角色 {0} 的属性无法计算: {1}", asset->EntityId, error.what()));
    }
    SetText(CoinTmp, IntExtension::ToCurrency(player->Coin()));
    SetText(DiamondTmp, IntExtension::ToCurrency(player->Diamond()));
    SetText(ExpballTmp, IntExtension::ToCurrency(player->Expball()));
    DrawCosts(*player, level);
    SetText(RoleLevelTmp, fmt::format("Lv{0}", level));
    SetText(RoleNameTmp, asset->Name);
    if (platform::ui::Image* icon = RoleIcon.Get()) icon->sprite = asset->Icon;
    SetText(Tex_Fetter, fmt::format("{0}", asset->fetterType));
    if (platform::ui::Text* career = CareerTmp.Get()) {
        career->text = fmt::format("{0}", asset->careerType);
        // A career without a colour entry leaves the label in the colour it had.
        if (const Net::Color* color = Configs::CareerColorDic().Find(asset->careerType))
            career->color = *color;
    }
    RefreshStarLevel();
    RefreshEquipsUI();
    if (panel) {
        const int32_t power = RoleBattlePower(*panel);
        // Must run before the label is overwritten below, since the old power is read from it.
        // With "战力:1500" on screen and 1510 computed, the popup receives 1500 and 1510. A label
        // that holds no number yet brings no popup.
        if (showBattleScoreAnim && RoleScoreTmp) {
            if (const auto old = ShownPower(RoleScoreTmp->text)) PopBattleScore::I()->Show(*old, power);
        }
        SetText(RoleScoreTmp, fmt::format("战力:{0}", power));
    }
    // Draws at most three skills, or fewer when fewer icons are wired. An icon without a skill has
    // its sprite cleared, so the previous role's picture does not remain.
    for (size_t i = 0; i < RoleSkillIcons.size() && i < 3; ++i) {
        platform::ui::Image* image = RoleSkillIcons[i].Get();
        if (image == nullptr) continue;
        const auto skill = asset->GetSkillInfo(static_cast<int32_t>(i));
        image->sprite = skill != nullptr ? EquipLook::Named(Global::I()->SkillIcons, skill->Icon()) : nullptr;
    }
    if (panel) {
        const auto& p = *panel;
        // The two critical values are stored in tenths of a percent: a CritRate of 50 prints as 5%
        // and a CriticalDamage of 1500 as 150%.
        SetText(attrNum_Text,
                fmt::format("{0}\n{1}\n{2}\n{3}\n{4}\n{5}%\n{6}%\n", p.MaxHP, p.ATK, p.Defence, p.ActionSpeed,
                            p.ArmorPenetration, p.CritRate / 10, p.CriticalDamage / 10));
    }
}

void UI_RoleInfo::RefreshStarLevel() {
    const auto role = RoleRecord();
    // Without a record the stars are drawn for rank 0.
    RoleDrawing::DrawStars(RankImgs, role != nullptr ? role->Rank() : 0);
}

void UI_RoleInfo::RefreshEquipsUI() {
    const auto asset = RoleAsset();
    const auto& player = Global::player();
    if (asset == nullptr || player == nullptr) return;
    // Null when the role has no entry for worn equipment. The loop still runs then and draws each
    // slot as empty, which clears the pieces of the role shown before.
    const Ashgrove::UserinfoData::WornItems* worn = player->equips_data_role_wear.Find(asset->EntityId);
    for (size_t i = 0; i < equipGrids.size(); ++i) {
        EquipGrid* slot = equipGrids[i].Get();
        EquipItemView* cell =
            slot != nullptr ? slot->GetSceneObject().GetComponentInChildren<EquipItemView>(true) : nullptr;
        // Covers a missing slot too, so slot can be used without a check further down.
        if (cell == nullptr) continue;
        // The slot's index is also the index in the worn list; a slot past the end of that list
        // counts as empty.
        const std::shared_ptr<Ashgrove::EquipData> item =
            worn != nullptr && i < worn->size() ? (*worn)[i] : nullptr;
        cell->SetData(item);
        platform::SceneObject& object = cell->GetSceneObject();
        object.SetActive(item != nullptr);
        if (auto* image = object.GetComponent<platform::ui::Image>())
            image->color =
                item != nullptr ? EquipLook::QualityColor(item->Quality()) : platform::Color::White();
        if (item != nullptr)
            if (platform::SceneObject* label = object.FindChild("Text (TMP)")) {
                // The number is shown from +1 upwards; a piece with no enhancement keeps its label
                // hidden.
                label->SetActive(item->Enhance() > 0);
                if (auto* text = label->GetComponent<platform::ui::Text>())
                    text->text = fmt::format("+{0}", item->Enhance());
            }
        // The slot's caption and the piece take turns: the caption is visible only while the slot
        // is empty.
        if (platform::SceneObject* caption = slot->GetSceneObject().FindChild("SlotName"))
            caption->SetActive(item == nullptr);
    }
}

void UI_RoleInfo::RefreshAttrPointPanel() {
    if (AttrPointPanel* panel = PointPanel.Get()) panel->RefreshUI();
}

void UI_RoleInfo::OnSkillClick() {
    auto arg = std::make_shared<UISkillArg>();
    // The asset is null if the cell is gone, and the skill window is opened with it even so.
    arg->data = RoleAsset();
    UIComponent::OpenUI<UI_RoleSkill>(SrcFramework::UI::UILayerType::Middle, {}, std::move(arg));
}

void UI_RoleInfo::OnQuickResolveClick() {
    // The mode is kept in EquipRequests and not in this window, so the click inverts whatever is
    // set there.
    const bool on = !EquipRequests::QuickResolveState();
    EquipRequests::SetQuickResolveState(on);
    if (platform::ui::Button* button = QuickResolveBtn.Get())
        if (platform::SceneObject* label = button->GetSceneObject().FindChild("Text"))
            if (auto* text = label->GetComponent<platform::ui::Text>())
                text->text = on ? "取消" : std::string(EquipGridPage::kQuickResolveLabel);
}

platform::Task<> UI_RoleInfo::ReqRoleUpgrade() {
    const auto asset = RoleAsset();
    const auto role = RoleRecord();
    if (asset == nullptr || role == nullptr) co_return;
    const auto grade = Global::tables().TBGrade.GetOrDefault(role->Level());
    if (grade == nullptr) {
        platform::Console::LogError(fmt::format("No grade row for role level {0}", role->Level()));
        co_return;
    }
    // No null check on the player is needed, because a record exists only with one. Testing the
    // materials here spares a request that lacks them, but the outcome still comes from the reply.
    if (!Global::player()->canUpgradeRole(grade->RoleNeedCoin(), grade->RoleNeedExp(), grade->RoleNeedBreak(),
                                          grade->RoleNeedBlueBreak())) {
        Toast("升级材料不足!");
        co_return;
    }
    RequestPars pars{platform::Boxed::From(asset->EntityId)};
    auto reply = co_await Request(ProtoType::ReqRoleUpgrade, std::move(pars));
    if (!reply) {
        platform::Console::LogError("ReqRoleUpgrade 超时!");
        co_return;
    }
    // Nothing after the wait uses the window, so the reply may arrive when it is already closed or
    // destroyed.
    Toast(reply->AsInt() == 0 ? "角色升级成功!" : "角色升级失败!");
}

void UI_RoleInfo::ReqRoleReset() {
    const auto asset = RoleAsset();
    const auto role = RoleRecord();
    if (asset == nullptr || role == nullptr) return;
    const int32_t rid = asset->EntityId;
    // Widened to 64 bits before the multiplication, so the product cannot overflow a 32-bit value.
    // The price is linear: a role at level 10 costs ten times kResetDiamondsPerLevel.
    const int64_t cost = static_cast<int64_t>(role->Level()) * kResetDiamondsPerLevel;
    platform::Handle<UI_RoleInfo> self(this);
    PopMessageMananger::I()->ShowDialog(
        fmt::format("是否重置此角色?(消耗钻石:{0})\n重置后角色等级、加点会变为初始状态并返还所有材料。",
                    cost),
        "角色重置", [self, rid, cost] {
            const auto& player = Global::player();
            // The balance is read on confirming, since it may have changed while the dialog was
            // open.
            if (player == nullptr || player->Diamond() < cost) {
                Toast("钻石不足!");
                return;
            }
            // The record as it stands now: a push may have replaced it while the dialog was open.
            std::shared_ptr<Ashgrove::RoleData> current;
            if (!player->roles_data.TryGetValue(rid, current) || current == nullptr) return;
            // Level 2 is the lowest that can be reset.
            if (current->Level() < 2) {
                Toast("重置角色必须大于1级!");
                return;
            }
            // SendReset belongs to the window, so with the window destroyed no request is sent.
            if (UI_RoleInfo* window = self.Get()) window->SendReset(rid).Forget();
        });
}

// Takes the id from the dialog and does not consult target, which may point to a different role by
// now.
platform::Task<> UI_RoleInfo::SendReset(int32_t rid) {
    RequestPars pars{platform::Boxed::From(rid)};
    auto reply = co_await Request(ProtoType::ReqRoleReset, std::move(pars));
    if (!reply) {
        platform::Console::LogError("ReqRoleReset 超时!");
        co_return;
    }
    Toast(reply->AsInt() == 0 ? "角色重置成功!" : "角色重置失败!");
}

}  // namespace game
