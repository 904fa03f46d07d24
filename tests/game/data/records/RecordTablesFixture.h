#pragma once

#include <memory>

#include "../TableFixtures.h"
#include "game/data/config/Tables.h"

namespace records_test {

// The minimal tables with the props, goods, equipment and gems the record tests name.
inline std::unique_ptr<cfg::Tables> RecordTables() {
    game_data_test::RecordingLoader loader(game_data_test::MinimalTables());
    loader.replaced["tbprop"] = R"([
        {"id": 5, "type": 0, "spriteName": "p5", "Name": "五", "canUse": true, "canBatch": false, "Des": "", "SellPrice": 1},
        {"id": 1034, "type": 0, "spriteName": "qh", "Name": "强化石", "canUse": false, "canBatch": true, "Des": "", "SellPrice": 0},
        {"id": 1042, "type": 0, "spriteName": "tp", "Name": "突破石", "canUse": false, "canBatch": true, "Des": "", "SellPrice": 0},
        {"id": 1050, "type": 0, "spriteName": "p1050", "Name": "宝箱", "canUse": true, "canBatch": true, "Des": "", "SellPrice": 0},
        {"id": 1056, "type": 0, "spriteName": "ltp", "Name": "蓝突破石", "canUse": false, "canBatch": true, "Des": "", "SellPrice": 0},
        {"id": 1061, "type": 2, "spriteName": "g1", "Name": "红宝石", "canUse": false, "canBatch": false, "Des": "", "SellPrice": 0},
        {"id": 1062, "type": 2, "spriteName": "g2", "Name": "蓝宝石", "canUse": false, "canBatch": false, "Des": "", "SellPrice": 0}
    ])";
    loader.replaced["tbgood"] =
        R"([{"ID": 1, "prop_id": 1050, "name": "g", "price": 10, "desc": "", "price_type": 0, "spriteName": "s"}])";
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
