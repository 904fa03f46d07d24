#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/shell/GameStateHooks.h"
#include "game/shell/Grid.h"
#include "game/shell/Requests.h"
#include "game/shell/TsRequest.h"
#include "game/shell/UIBase.h"
#include "game/shell/battle/NumericalBase.h"
#include "game/windows/RoleInfoTarget.h"
#include "platform/engine/Handle.h"
#include "platform/tasks/Task.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace Ashgrove {
class RoleData;
class UserinfoData;
}  // namespace Ashgrove
namespace SrcFramework {
class RoleEntityData;
}

namespace game {

class AttrPointPanel;
class EquipGrid;
class RoleItemView;

// The role window: one of the player's roles (the role cell it was opened on) with its level, stats,
// battle power, stars, skills and worn equipment; level-up (317) and reset (318), whose effects arrive
// as the server's pushes; the move into or out of the formation while the lobby is shown; and, in its
// template, the level, star and attribute-point pages, the equipment bag and the prop grid. Created
// once and reused: each open with a role cell draws that role without the power popup, and every later
// change redraws it with the popup. Main thread only.
class UI_RoleInfo final : public SrcFramework::UI::UIBase,
                          public IRoleInfoRefresh,
                          public IRoleInfoTarget,
                          public IAttrPointPanelRefresh {
public:
    static constexpr std::string_view kFullTypeName = "UI_RoleInfo";
    using TextRef = platform::Handle<platform::ui::Text>;
    using ButtonRef = platform::Handle<platform::ui::Button>;

    static constexpr int32_t kResetDiamondsPerLevel = 50;
    static constexpr int32_t kBreakProp = 1042;
    static constexpr int32_t kBlueBreakProp = 1056;

    platform::Handle<RoleItemView> target;
    platform::Handle<platform::ui::Image> RoleIcon;
    std::vector<platform::Handle<platform::ui::Image>> RoleSkillIcons;
    TextRef RoleNameTmp, RoleScoreTmp, RoleLevelTmp, Tex_Fetter;
    ButtonRef PutBagBtn, BattleBtn, SkillBtn;
    TextRef CareerTmp, attrNum_Text;
    // Its label is the child "Text".
    ButtonRef QuickResolveBtn;
    // One slot per wear position, slot i showing worn item i; each slot object has the caption child
    // "SlotName" beside its cell, and the cell the label child "Text (TMP)".
    std::vector<platform::Handle<EquipGrid>> equipGrids;
    std::vector<platform::Handle<platform::ui::Image>> RankImgs;
    platform::Handle<platform::ui::Toggle> bagTog;
    TextRef CoinTmp, DiamondTmp, ExpballTmp;
    ButtonRef CoinAddBtn, DiamondAddBtn;
    // Each inside a parent object that the redraw may hide.
    TextRef UpgradeNeedCoinTmp, UpgradeNeedExpballTmp, UpgradeNeedBreakTmp, UpgradeNeedBlueBreakText;
    ButtonRef UpgradeBtn, ResetBtn;
    platform::Handle<AttrPointPanel> PointPanel;

    void OnInit() override;
    void OpenUI(std::shared_ptr<UIArgBase> arg) override;
    void CloseUI() override;

    // Offers the move the role's slot allows while the lobby is shown; in a battle neither.
    void RefalshUIButton(const platform::Handle<RoleItemView>& item, SrcFramework::Grid::GridType type);
    // Redraws the role; with `showBattleScoreAnim` the power change is animated.
    void RefreshRoleUI(bool showBattleScoreAnim) override;
    void RefreshStarLevel();
    void RefreshEquipsUI();
    void RefreshAttrPointPanel() override;
    std::shared_ptr<SrcFramework::RoleEntityData> TargetRoleData() const override { return RoleAsset(); }
    platform::ui::Button* QuickResolveButton() const override { return QuickResolveBtn.Get(); }

    void OnSkillClick();
    void OnQuickResolveClick();
    // Not awaited by the button.
    platform::Task<> ReqRoleUpgrade();
    // Asks for confirmation; the request goes out from the dialog.
    void ReqRoleReset();

    // The shown role's data asset and the player's record of it; null when the window shows none.
    std::shared_ptr<SrcFramework::RoleEntityData> RoleAsset() const;
    std::shared_ptr<Ashgrove::RoleData> RoleRecord() const;

    // The role battle power of a stat panel: weighted and summed in single precision in a fixed order,
    // truncated toward zero.
    static int32_t RoleBattlePower(const SrcFramework::NumericalBase& panel);
    // The power a label "战力:N" shows: the number after its first three characters; nothing when that
    // is no number.
    static std::optional<int32_t> ShownPower(const std::string& label);

private:
    void RegisterCurrencyEvents();
    void DrawCosts(const Ashgrove::UserinfoData& player, int32_t level);
    platform::Task<> SendReset(int32_t rid);

    // A level without a grade row is logged once per window.
    bool missingGradeLogged_ = false;
};

}  // namespace game
