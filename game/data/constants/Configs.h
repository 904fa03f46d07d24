#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "framework/base/collections/MyDictionary.h"
#include "framework/base/math/Color.h"
#include "game/data/config/CfgEnums.h"
#include "game/data/config/TableTypes.h"
#include "game/data/constants/AttributeType.h"
#include "game/data/constants/EquipAttrModel.h"
#include "game/data/constants/FetterType.h"

// The game's shared constants. Each map is built on first use and never changed afterwards; looking up
// a key it does not hold (quality 5, career 0, an unknown sort) raises KeyNotFoundException. Main thread
// only.
class Configs {
public:
    Configs() = delete;

    // The bag's equipment capacity.
    static constexpr int32_t EQUIP_GRID_MAX = 200;
    static constexpr int32_t PROP_GRID_MAX = 100;
    static constexpr int32_t UNDERGROUND_ENTER_NUMBER_MAX = 20;
    // Rewarded ads a player may watch per day.
    static constexpr int32_t AD_NUM = 20;

    template <class K, class V>
    using Map = Net::System::MyDictionary<K, V>;

    // The two base stats of each equipment kind: an `Equip` row's Prop1 is the first, Prop2 the second.
    static const Map<cfg::EquipSortType, std::pair<AttributeType, AttributeType>>& Equip_Base_Attr();
    // Colour text of each affix tier 1 (best) to 5, for rich-text colour tags.
    static const Map<int32_t, std::string>& T_Color();
    // Colour of each quality 0 to 4.
    static const Map<int32_t, Net::Color>& Q_Color();
    static const Map<FetterType, Net::Color>& FetterColorDic();
    // Colour of each single career; none for 0.
    static const Map<cfg::CareerType, Net::Color>& CareerColorDic();

    // The tier (1 best to 5 worst) of a rolled affix on an item whose template has level `ReqLevel`:
    // where the value lies in the kind's roll range, in fifths. `attrs` is the affix-kind table; a kind
    // without a row raises KeyNotFoundException.
    static int32_t GetTLevel(const cfg::TBAttr& attrs, const ProtoData::EquipAttrModel& attr,
                             int32_t ReqLevel);
};
