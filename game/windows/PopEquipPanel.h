#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Ashgrove {
class EquipData;
}
namespace cfg {
class Equip;
}
namespace SrcFramework {
class RoleEntityData;
}

namespace game {

// One panel of the equipment detail popup: the item's stats, affixes and score, and the actions that
// fit where it was opened from (PanelIndex 0 a bag item: resolve, compare, wear, lock, upgrade stone;
// 1 a worn item: take off; 2 view only). The actions work on the role the role window shows
// (IRoleInfoTarget). Equip (292) and take-off (293) change the record first and only log the answer.
// Main thread only.
class PopEquipPanel : public platform::Component {
public:
    static constexpr std::string_view kFullTypeName = "PopEquipPanel";
    using ButtonRef = platform::Handle<platform::ui::Button>;
    using TextRef = platform::Handle<platform::ui::Text>;

    int32_t PanelIndex = 0;
    platform::Handle<platform::ui::Image> Slot, Icon;
    TextRef Name_Tmp, Level_Tmp, Score_Tmp, ReqLevel_Tmp, ReqCareer_Tmp, Type_Tmp, Prop1_Tmp, Prop2_Tmp,
        AdditionPropName_Tmp, AdditionPropValue_Tmp;
    // Each may be missing from the template.
    ButtonRef Btn_Resolve, Btn_Lock, Btn_Compare, Btn_Wear, Btn_Up, Btn_Unfix;

    // The upgrade stone's request and the prop it spends.
    static constexpr int32_t kUpgradeStone = 1059;

    // Fills the panel from `data` and binds the actions of PanelIndex 0 and 1.
    void ShowEquipInfo(const std::shared_ptr<Ashgrove::EquipData>& data);
    void OnResolveClick(const std::shared_ptr<Ashgrove::EquipData>& data);
    void OnCompareClick(const std::shared_ptr<Ashgrove::EquipData>& data);
    void OnEquipClick(const std::shared_ptr<Ashgrove::EquipData>& data);
    // False when the take-off is refused (a full bag, no role) and nothing changed.
    bool OnUnfixClick(const std::shared_ptr<Ashgrove::EquipData>& data);
    void OnLockClick(const std::shared_ptr<Ashgrove::EquipData>& data);
    void OnUpClick(const std::shared_ptr<Ashgrove::EquipData>& data);
    // True when the role may not wear the item: the item names careers and the role's career has a bit
    // outside them.
    static bool CanEquipByType(const cfg::Equip& equipdata, const SrcFramework::RoleEntityData& roledata);
    // Puts the bag item `soleid` on role `roleId` (taking off what the slot holds), then sends 292.
    static void ReqEquip(uint16_t roleId, int32_t soleid);
    // Takes off what role `roleid` wears in slot `type`, then sends 293. False when nothing changed.
    static bool ReqTakeOff(uint16_t roleid, int32_t type);

protected:
    // Finds the labels, images and buttons among the children by name.
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void FillTexts(const Ashgrove::EquipData& data, const cfg::Equip& row);
};

}  // namespace game
