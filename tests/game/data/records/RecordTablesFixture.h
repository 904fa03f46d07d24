#pragma once

#include <memory>

#include <fmt/format.h>

#include "../TableFixtures.h"
#include "game/data/config/Tables.h"

namespace records_test {

// The minimal tables with the props, goods, equipment and gems the record tests name.
inline std::unique_ptr<cfg::Tables> RecordTables() {
    game_data_test::RecordingLoader loader(game_data_test::MinimalTables());
    // id, type (2: gem), sprite name, name.
    const auto prop = [](int id, int type, const char* sprite, const char* name) {
        return fmt::format(
            R"({{"id": {0}, "type": {1}, "spriteName": "{2}", "Name": "{3}", "canUse": false, )"
            R"("canBatch": true, "Des": "", "SellPrice": 0}})",
            id, type, sprite, name);
    };
    loader.replaced["tbprop"] = "[" + prop(5, 0, "p5", "五") + "," + prop(1034, 0, "qh", "强化石") + "," +
                                prop(1042, 0, "tp", "突破石") + "," + prop(1050, 0, "p1050", "宝箱") + "," +
                                prop(1056, 0, "ltp", "蓝突破石") + "," + prop(1061, 2, "g1", "红宝石") + "," +
                                prop(1062, 2, "g2", "蓝宝石") + "]";
    loader.replaced["tbgood"] = R"([{"ID": 1, "prop_id": 1050, "name": "g", "price": 10, "desc": "",
        "price_type": 0, "spriteName": "s"}])";
    loader.replaced["tbeveryday_good"] = R"([{"ID": 2, "Name": "g", "desc": "", "prop_datalist": [1034, 1042],
        "Count": [4, 1], "price": 10, "price_type": 1, "spriteName": "s"}])";
    loader.replaced["tbexchange"] =
        R"([{"ID": 3, "prop_id": 1056, "name": "x", "price": 10, "desc": "", "price_type": 0}])";
    // Sort 0 (main weapon): its two base stats are the first and second kinds of that sort.
    loader.replaced["tbequip"] =
        R"([{"ID": 1, "Name": "e", "Level": 10, "type": 0, "Sort": 0, "SpriteName": "s",
        "Desc": "", "career": 0, "prop1": 100, "prop2": 7, "source": []}])";
    loader.replaced["tbgem"] = R"([{"ID": 1061, "HP": 10, "ATK": 20, "DEF": 30, "ARIT": 40, "CriDamage": 50},
        {"ID": 1062, "HP": 4294967297, "ATK": 0, "DEF": 0, "ARIT": 0, "CriDamage": 0}])";
    return std::make_unique<cfg::Tables>(loader.Get());
}

}  // namespace records_test
