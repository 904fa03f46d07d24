#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace Ashgrove {
class EquipData;
class UserinfoData;
}  // namespace Ashgrove
namespace cfg {
class Tables;
}

namespace game {

// The fifteen filters of the equipment lists (the equipment grid's dropdown and the bag's equipment
// tab): 0 every item; 1 to 4 main weapons of a career; 5 to 9 one slot kind; 10 to 14 one quality.
// Filter 2 tests the healer bit while 1, 3 and 4 compare the whole career mask, and no filter lists the
// mage: the game's lists have always worked so and the dropdown's captions say so. Main thread only.
class EquipFilter {
public:
    EquipFilter() = delete;

    static constexpr int32_t kFilterCount = 15;
    using Items = std::vector<std::shared_ptr<Ashgrove::EquipData>>;

    // Whether `filter` is one of the fifteen.
    static bool IsKnown(int32_t filter) { return filter >= 0 && filter < kFilterCount; }
    // Rebuilds `out` from the bag map, in the map's order, with the items that pass `filter`; an
    // unknown filter leaves `out` as it is. An item whose template is not in the equipment table passes
    // only the filters that do not read the template (0 and the qualities).
    static void ReadEquipData(const Ashgrove::UserinfoData& player, const cfg::Tables& tables, int32_t filter,
                              Items& out);
};

}  // namespace game
