/*
 * Turns a filter number into a list of bag items. ReadEquipData walks the bag map once and lets
 * Keeps decide on each item, giving it the item's table row where there is one.
 */
#include "game/windows/EquipFilter.h"

#include "game/data/config/Tables.h"
#include "game/data/records/UserinfoData.h"

namespace game {
namespace {

using cfg::CareerType;
using cfg::EquipType;

bool HasBit(CareerType mask, CareerType bit) {
    // A mask may hold several careers: healer plus another passes this test, where comparing the
    // whole mask with healer would fail.
    return (static_cast<int32_t>(mask) & static_cast<int32_t>(bit)) != 0;
}

bool Keeps(int32_t filter, const Ashgrove::EquipData& item, const cfg::Equip* row) {
    if (filter == 0) return true;
    // Filters 10 to 14 mean qualities 0 to 4, so 12 keeps quality 2. This stands before the row
    // check because quality is read from the item.
    if (filter >= 10) return item.Quality() == filter - 10;
    if (row == nullptr) return false;
    const bool weapon = row->Type() == EquipType::主武器;
    switch (filter) {
        case 1:
            return weapon && row->Career() == CareerType::刺客;
        case 2:
            return weapon && HasBit(row->Career(), CareerType::奶妈);
        case 3:
            return weapon && row->Career() == CareerType::战士;
        case 4:
            return weapon && row->Career() == CareerType::弓兵;
        case 5:
            return row->Type() == EquipType::副武器;
        case 6:
            return row->Type() == EquipType::上衣;
        case 7:
            return row->Type() == EquipType::鞋子;
        case 8:
            return row->Type() == EquipType::项链;
        case 9:
            return row->Type() == EquipType::戒指;
        default:
            return false;
    }
}

}  // namespace

void EquipFilter::ReadEquipData(const Ashgrove::UserinfoData& player, const cfg::Tables& tables,
                                int32_t filter, Items& out) {
    if (!IsKnown(filter)) return;
    out.clear();
    for (const auto& pair : player.equips_data_inbag) {
        const auto& item = pair.Value;
        if (item == nullptr) continue;
        // Filter 0 skips the lookup, since Keeps accepts the item before it reads the row.
        const auto row = filter == 0 ? nullptr : tables.TBEquip.GetOrDefault(item->Equip_id());
        if (Keeps(filter, *item, row.get())) out.push_back(item);
    }
}

}  // namespace game
