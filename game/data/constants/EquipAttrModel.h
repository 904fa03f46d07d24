#pragma once

#include <cstdint>

#include "game/data/constants/AttributeType.h"

namespace ProtoData {

// One rolled affix of an equipment item, as the item's affix-list text holds it.
struct EquipAttrModel {
    AttributeType type{};
    int32_t Num = 0;
};

}  // namespace ProtoData
