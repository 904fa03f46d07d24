#pragma once

#include <array>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "game/data/config/TableTypes.h"

namespace cfg {

// The registry of the 18 configuration tables, built once at start-up and read-only afterwards; main
// thread only. Either every table is built or the constructor raises and no registry exists: a bad file
// stops the load at that file, and the one console error line names the file, the row and the column.
class Tables {
public:
    // Table file name ("tbprop") -> that file's parsed JSON value.
    using Loader = std::function<nlohmann::json(const std::string& fileName)>;

    // The file names in load order.
    static constexpr std::array<const char*, 18> kFileNames{
        "tbprop", "tbskill",      "tbequip",        "tblevel",  "tbexchange", "tbeveryday_good",
        "tbgood", "tbequip_good", "tbequipconsume", "tbtask",   "tbgrade",    "tbgift",
        "tbboos", "tbsign",       "tbextract",      "tbstarup", "tbgem",      "tbattr"};

    // Loads the tables in load order, then resolves them in the same order. Raises what the loader or a
    // table raises (ConfigTableException for format faults and duplicate keys), after logging it.
    explicit Tables(const Loader& loader);
    Tables(const Tables&) = delete;
    Tables& operator=(const Tables&) = delete;

    // Hands `translator` to every table; no column is translatable, so nothing changes.
    void TranslateText(const TextTranslator& translator) const;

    // In load order; the declaration order is the construction order.
    const cfg::TBProp TBProp;
    const cfg::TBSkill TBSkill;
    const cfg::TBEquip TBEquip;
    const cfg::TBLevel TBLevel;
    const cfg::TBExchange TBExchange;
    const cfg::TBEveryDay_Good TBEveryDay_Good;
    const cfg::TBGood TBGood;
    const cfg::TBEquip_Good TBEquip_Good;
    const cfg::TBEquipConsume TBEquipConsume;
    const cfg::TBTask TBTask;
    const cfg::TBGrade TBGrade;
    const cfg::TBGift TBGift;
    const cfg::TBBoos TBBoos;
    const cfg::TBSign TBSign;
    const cfg::TBExtract TBExtract;
    const cfg::TBStarUP TBStarUP;
    const cfg::TBGem TBGem;
    const cfg::TBAttr TBAttr;

private:
    // Calls `each(name, table)` for every table in load order.
    template <class Each>
    void ForEachTable(Each&& each) const;
};

}  // namespace cfg
