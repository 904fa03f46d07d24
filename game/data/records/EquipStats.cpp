/*
 * Turns one worn item into additions to a role's stat block. AddWornItemStats looks up the item's
 * template, parses its affix and hole texts, and sends the two base stats and each affix through
 * AddPropByType; gem values are added directly. The running total goes into one block while
 * percentages are taken from another that stays unchanged, so the results don't depend on the
 * order in which items or affixes are applied.
 */
#include "game/data/records/EquipStats.h"

#include "game/data/config/Tables.h"
#include "game/data/constants/Configs.h"
#include "game/data/records/JsonColumns.h"
#include "game/data/records/Records.h"
#include "platform/runtime/FloatToInt.h"

namespace Ashgrove {

namespace {

// Value percent of base, with the fraction dropped: 15 percent of 250 is 37.5 and gives 37. Each
// percent affix is cut separately, so two of them can give less than their sum would.
int32_t PercentOf(int32_t value, int32_t base) {
    return platform::FloatToInt<int32_t>(static_cast<float>(value) / 100.0f * static_cast<float>(base));
}

}  // namespace

float BaseStatBoost(const std::vector<ProtoData::EquipAttrModel>& affixes) {
    for (const ProtoData::EquipAttrModel& affix : affixes) {
        // The first match wins, and a second affix of this kind has no effect. A Num of 20 gives a
        // factor of 1.2.
        if (affix.type == AttributeType::装备基础属性提升)
            return static_cast<float>(affix.Num) / 100.0f + 1.0f;
    }
    return 1.0f;
}

int32_t BaseStatValue(float boost, int32_t base, int32_t enhance) {
    // Each enhance level adds a twenty-fifth of the boosted base: boost 1.5, base 100 and enhance
    // 25 give 1.5 x 100 x 2 = 300. Truncation happens once, on the final product.
    const float value = boost * static_cast<float>(base) * (static_cast<float>(enhance) / 25.0f + 1.0f);
    return platform::FloatToInt<int32_t>(value);
}

void AddPropByType(AttributeType type, int32_t value, const StatBlock& base, StatBlock& into) {
    switch (type) {
        case AttributeType::最大生命:
            into.MaxHP += value;
            break;
        case AttributeType::攻击力:
            into.ATK += value;
            break;
        case AttributeType::防御力:
            into.Defence += value;
            break;
        case AttributeType::护甲穿透:
            into.ArmorPenetration += value;
            break;
        case AttributeType::行动速度:
            into.ActionSpeed += value;
            break;
        case AttributeType::暴击值:
            into.CritRate += value;
            break;
        case AttributeType::暴伤值:
            into.CriticalDamage += value;
            break;
        case AttributeType::最大生命增加:
            into.MaxHP += PercentOf(value, base.MaxHP);
            break;
        case AttributeType::攻击力增加:
            into.ATK += PercentOf(value, base.ATK);
            break;
        case AttributeType::防御力增加:
            into.Defence += PercentOf(value, base.Defence);
            break;
        case AttributeType::护甲穿透增加:
            into.ArmorPenetration += PercentOf(value, base.ArmorPenetration);
            break;
        // The base stat boost affix ends here, because BaseStatValue has already counted it.
        default:
            break;
    }
}

void AddWornItemStats(const cfg::Tables& tables, const EquipData& item, const StatBlock& base,
                      StatBlock& into) {
    const auto& row = tables.TBEquip[item.Equip_id()];
    const std::vector<ProtoData::EquipAttrModel> affixes = ParseEquipAttributes(item.Equip_attribute());
    const float boost = BaseStatBoost(affixes);
    // The template's Sort selects which two stat kinds Prop1 and Prop2 stand for.
    const auto& [first, second] = Configs::Equip_Base_Attr()[row->Sort()];
    AddPropByType(first, BaseStatValue(boost, row->Prop1(), item.Enhance()), base, into);
    AddPropByType(second, BaseStatValue(boost, row->Prop2(), item.Enhance()), base, into);
    for (const ProtoData::EquipAttrModel& affix : affixes) AddPropByType(affix.type, affix.Num, base, into);

    const EquipAdditionModel holes = ParseEquipHoles(item.Holes());
    for (size_t i = 0; i < holes.Holes.size(); ++i) {
        // ParseEquipHoles gives both lists the same length, so i is valid in GemIds too. An empty
        // hole is skipped before its gem id is looked up.
        if (!holes.Holes[i]) continue;
        const auto& gem = tables.TBGem[holes.GemIds[i]];
        // The table holds 64-bit values; the stats take their low 32 bits.
        into.MaxHP += static_cast<int32_t>(gem->HP());
        into.ATK += static_cast<int32_t>(gem->ATK());
        into.Defence += static_cast<int32_t>(gem->DEF());
        into.ArmorPenetration += static_cast<int32_t>(gem->ARIT());
        into.CriticalDamage += static_cast<int32_t>(gem->CriDamage());
    }
}

}  // namespace Ashgrove
