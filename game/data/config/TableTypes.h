/*
 * Gives each of the 18 row types a table class of its own, which inherits all its parsing and
 * lookup from the shared template.
 */
#pragma once

#include "game/data/config/ConfigTable.h"
#include "game/data/config/rows/Attr.h"
#include "game/data/config/rows/Boos.h"
#include "game/data/config/rows/Equip.h"
#include "game/data/config/rows/EquipConsume.h"
#include "game/data/config/rows/Equip_Good.h"
#include "game/data/config/rows/EveryDay_Good.h"
#include "game/data/config/rows/Exchange.h"
#include "game/data/config/rows/Extract.h"
#include "game/data/config/rows/Gem.h"
#include "game/data/config/rows/Gift.h"
#include "game/data/config/rows/Good.h"
#include "game/data/config/rows/Grade.h"
#include "game/data/config/rows/Level.h"
#include "game/data/config/rows/Prop.h"
#include "game/data/config/rows/Sign.h"
#include "game/data/config/rows/Skill.h"
#include "game/data/config/rows/StarUP.h"
#include "game/data/config/rows/Task.h"

// The 18 configuration tables, one class per file.

namespace cfg {

// Deriving, unlike an alias, makes a distinct class with a short name. The inherited constructor
// takes the JSON array, so `TBProp(json)` parses it into `Prop` rows, and errors from it carry on
// unchanged.
#define CFG_DEFINE_TABLE(Table, Row)              \
    class Table final : public ConfigTable<Row> { \
    public:                                       \
        using ConfigTable<Row>::ConfigTable;      \
    };

// A line here only declares a class. To be loaded, a table also needs a file name, a member, a
// constructor entry and a ForEachTable call in `Tables`; load order is set there, not here.
CFG_DEFINE_TABLE(TBProp, Prop)
CFG_DEFINE_TABLE(TBSkill, Skill)
CFG_DEFINE_TABLE(TBEquip, Equip)
CFG_DEFINE_TABLE(TBLevel, Level)
CFG_DEFINE_TABLE(TBExchange, Exchange)
CFG_DEFINE_TABLE(TBEveryDay_Good, EveryDay_Good)
CFG_DEFINE_TABLE(TBGood, Good)
CFG_DEFINE_TABLE(TBEquip_Good, Equip_Good)
CFG_DEFINE_TABLE(TBEquipConsume, EquipConsume)
CFG_DEFINE_TABLE(TBTask, Task)
CFG_DEFINE_TABLE(TBGrade, Grade)
CFG_DEFINE_TABLE(TBGift, Gift)
CFG_DEFINE_TABLE(TBBoos, Boos)
CFG_DEFINE_TABLE(TBSign, Sign)
CFG_DEFINE_TABLE(TBExtract, Extract)
CFG_DEFINE_TABLE(TBStarUP, StarUP)
CFG_DEFINE_TABLE(TBGem, Gem)
CFG_DEFINE_TABLE(TBAttr, Attr)

#undef CFG_DEFINE_TABLE

}  // namespace cfg
