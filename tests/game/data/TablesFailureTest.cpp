/*
 * Builds cfg::Tables from table files of which one is faulty, and checks that construction throws,
 * that nothing is left behind and that the report points at the fault. RecordingLoader serves the
 * minimal fixture folder, swaps in a faulty text by file name and notes each name before it reads
 * the file, so the last name noted is the file that failed. The console capture has to exist
 * before the registry is built, because the error line is written during the load. The
 * parameterised test walks the table of faulty texts, and the plain tests cover file names,
 * missing files and the exact message.
 */
#include <cctype>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "game/data/config/ConfigErrors.h"
#include "game/data/config/Tables.h"
#include "platform/engine/Console.h"
#include "platform/runtime/Exceptions.h"
#include "tests/game/data/TableFixtures.h"

namespace {

using game_data_test::RecordingLoader;

// One faulty text with the place where it must be reported. The loader and the checks both read
// the same entry, so a new case needs only a new entry.
struct BadTable {
    // Becomes the test name once all but letters and digits is dropped, so two entries must still
    // differ after that.
    const char* what;
    // The name the registry asks the loader for. It must match exactly, or the replacement is not
    // used and the load succeeds.
    const char* file;
    const char* text;
    // Counted from 0: the first case has its fault in the second object and expects 1.
    int32_t row;         // -1: the fault lies outside any row
    // The key the table reads, not the one the text holds. The text with "SoldierID" is reported
    // under "SoliderID", the column that could not be found.
    const char* column;  // "" when the fault is no column's
    // Decides the expected exception kind: Argument when true, and some other kind when false.
    bool duplicate;      // a key given twice, not a format fault
};

// Each replaces one file of the minimal set with a faulty text.
const BadTable kBadTables[] = {
    {"bool written as 1", "tbprop",
     R"([{"id": 1, "type": 0, "spriteName": "", "Name": "", "canUse": true, "canBatch": false, "Des": "", "SellPrice": 0},
         {"id": 2, "type": 0, "spriteName": "", "Name": "", "canUse": 1, "canBatch": false, "Des": "", "SellPrice": 0}])",
     1, "canUse", false},
    {"prop keyed ID instead of id", "tbprop",
     R"([{"ID": 1, "type": 0, "spriteName": "", "Name": "", "canUse": true, "canBatch": false, "Des": "", "SellPrice": 0}])",
     0, "id", false},
    {"quoted number", "tbequip",
     R"([{"ID": 1, "Name": "e", "Level": "10", "type": 0, "Sort": 0, "SpriteName": "s", "Desc": "", "career": 0,
          "prop1": 1, "prop2": 1, "source": []}])",
     0, "Level", false},
    {"exchange with Name for name", "tbexchange",
     R"([{"ID": 1, "prop_id": 5, "Name": "x", "price": 10, "desc": "", "price_type": 0}])", 0, "name", false},
    {"daily good with name for Name", "tbeveryday_good",
     R"([{"ID": 1, "name": "g", "desc": "", "prop_datalist": [], "Count": [], "price": 1, "price_type": 0,
          "spriteName": "s"}])",
     0, "Name", false},
    {"FirstDiamondDrop", "tblevel",
     R"([{"ID": 0, "Name": "l", "MonsterLevel": 1, "Monsters": [], "BGIndex": 0, "CoinDrop": 1, "FirstDiamondDrop": 5,
          "ExpballDrop": 1, "ExpDrop": 1}])",
     0, "firstDiamondDrop", false},
    {"list given as a string", "tblevel",
     R"([{"ID": 0, "Name": "l", "MonsterLevel": 1, "Monsters": "2001", "BGIndex": 0, "CoinDrop": 1,
          "firstDiamondDrop": 5, "ExpballDrop": 1, "ExpDrop": 1}])",
     0, "Monsters", false},
    {"SoldierID", "tbboos",
     R"([{"ID": 3000, "SoldierID": 2001, "Name": "b", "Level": 5, "ReqMatSpriteName": "m", "ReqMatID": 1,
          "RewardList": [], "BGIndex": 0, "NeedSweepNum": 1}])",
     0, "SoliderID", false},
    {"number in a list of texts", "tbboos",
     R"([{"ID": 3000, "SoliderID": 2001, "Name": "b", "Level": 5, "ReqMatSpriteName": "m", "ReqMatID": 1,
          "RewardList": ["0_5", 1], "BGIndex": 0, "NeedSweepNum": 1}])",
     0, "RewardList", false},
    {"repeated map key", "tbtask", R"([{"ID": 1001, "Desc": "t", "coin": 1, "diamond": 2,
          "props_dic": [[1034, 5], [1034, 1]]}])",
     0, "props_dic", true},
    {"empty map pair", "tbequipconsume",
     R"([{"ID": 10, "type": 2, "Level": 0, "coin": 1, "diamond": 0, "props_dic": [[]]}])", 0, "props_dic",
     false},
    {"map pair without value", "tbequipconsume",
     R"([{"ID": 10, "type": 2, "Level": 0, "coin": 1, "diamond": 0, "props_dic": [[1034]]}])", 0, "props_dic",
     false},
    {"duplicate row key", "tbgem",
     R"([{"ID": 10001, "HP": 1, "ATK": 0, "DEF": 0, "ARIT": 0, "CriDamage": 0},
         {"ID": 10001, "HP": 2, "ATK": 0, "DEF": 0, "ARIT": 0, "CriDamage": 0}])",
     1, "ID", true},
    {"key twice in one row object", "tbgood",
     R"([{"ID": 1, "ID": 2, "prop_id": 5, "name": "g", "price": 10, "desc": "", "price_type": 0, "spriteName": "s"}])",
     0, "ID", true},
    {"key twice in a later row", "tbgood",
     R"([{"ID": 1, "prop_id": 5, "name": "g", "price": 10, "desc": "", "price_type": 0, "spriteName": "s"},
         {"ID": 2, "prop_id": 5, "name": "g", "price": 10, "desc": "", "price": 20, "price_type": 0, "spriteName": ""}])",
     1, "price", true},
    {"null text", "tbsign", R"([{"ID": 1, "Name": null, "SpriteName": "s", "Coin": 1, "Diamond": 1}])", 0,
     "Name", false},
    {"row that is no object", "tbsign", R"([1])", 0, "", false},
    {"file that is no array", "tbextract", R"({"ID": 1})", -1, "", false},
    {"fraction in an int column", "tbstarup",
     R"([{"ID": 0, "NeedFragment": 10, "HP": 1.5, "ATK": 0, "DEF": 0, "ARM": 0, "CriRate": 0, "CriDamage": 0}])",
     0, "HP", false},
    {"int column out of range", "tbgrade",
     R"([{"ID": 1, "RoleNeedExp": 1, "RoleNeedCoin": 1, "RoleNeedBreak": 3000000000, "RoleNeedBlueBreak": 0,
          "SkillCoin": 1, "PlayerNeedExp": 1, "OfflineCoin": 1, "OfflineExpball": 1, "OfflineDiamond": 1,
          "OfflineBreak": 1}])",
     0, "RoleNeedBreak", false},
    {"text that is no JSON", "tbskill", R"([{"id": 100,)", -1, "", false},
    {"entry text that is no number", "tbequip_good",
     R"([{"ID": 0, "eid": 1, "consume": ["0_100", "5_2"], "Quality": 1},
         {"ID": 1, "eid": 1, "consume": ["0_100", "abc"], "Quality": 1}])",
     1, "consume", false},
    {"entry count out of range", "tbboos",
     R"([{"ID": 3000, "SoliderID": 2001, "Name": "b", "Level": 5, "ReqMatSpriteName": "m", "ReqMatID": 1,
          "RewardList": ["0_99999999999"], "BGIndex": 0, "NeedSweepNum": 1}])",
     0, "RewardList", false},
    {"failure in the eighteenth file", "tbattr",
     R"([{"ID": 1, "Msg": "m", "Rate": 1, "isSole": false, "isGrow": "true", "Min": 2, "Max": 6, "Suffix": ""}])",
     0, "isGrow", false},
};

class TablesFailureTest : public ::testing::TestWithParam<BadTable> {};

// Runs once for each entry. Both the exception and the log line are checked, as they carry the
// same facts in different forms.
TEST_P(TablesFailureTest, LeavesNoRegistryAndLogsFileRowAndColumn) {
    const BadTable& bad = GetParam();
    RecordingLoader loader(game_data_test::MinimalTables());
    loader.replaced[bad.file] = bad.text;
    // Starts the capture before the load, so the error line written during construction is counted
    // below.
    platform::ScopedConsoleCapture console;
    // Declared outside the try block so that it can be looked at afterwards. The constructor
    // throws before the assignment takes place, which leaves the pointer null.
    std::unique_ptr<cfg::Tables> tables;
    try {
        tables = std::make_unique<cfg::Tables>(loader.Get());
        // FAIL returns from the test at once, so the checks further down do not run on a registry
        // that should not exist.
        FAIL() << "built a registry";
    } catch (const cfg::ConfigTableException& error) {
        EXPECT_EQ(error.File(), bad.file);
        EXPECT_EQ(error.Row(), bad.row);
        EXPECT_EQ(error.Column(), bad.column);
        // The comparison works both ways: a repeated key must have the Argument kind, and a format
        // fault must not have it.
        EXPECT_EQ(error.Kind() == platform::ExceptionKind::Argument, bad.duplicate) << error.what();
    }
    EXPECT_EQ(tables, nullptr);
    // The load stopped at the faulty file.
    EXPECT_EQ(loader.asked.back(), bad.file);
    // Exactly one line, so the same fault is not logged again on its way up. This is an ASSERT
    // because the next line takes the first captured line, which must exist.
    ASSERT_EQ(console.Count(platform::LogLevel::Error), 1u);
    const std::string line = console.Lines().front().text;
    EXPECT_NE(line.find(bad.file), std::string::npos) << line;
    // A fault outside any row has -1 here and no row number to look for. For the first case the
    // text sought is "row 1".
    if (bad.row >= 0) {
        EXPECT_NE(line.find("row " + std::to_string(bad.row)), std::string::npos) << line;
    }
    // An empty column name starts with the terminating zero, so the check is skipped. Otherwise
    // the quotes are part of the search, as in column "canUse", which keeps a longer name from
    // matching.
    if (*bad.column) {
        EXPECT_NE(line.find(std::string("column \"") + bad.column + "\""), std::string::npos) << line;
    }
}

// Test names may hold letters, digits and underscores and must be unique within the suite. "bool
// written as 1" becomes "boolwrittenas1".
INSTANTIATE_TEST_SUITE_P(BadTables, TablesFailureTest, ::testing::ValuesIn(kBadTables), [](const auto& info) {
    std::string name;
    for (const char* c = info.param.what; *c; ++c) {
        // The cast is needed because isalnum is undefined for negative values, which a plain char
        // can hold.
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
    }
    return name;
});

// The plain tests may share the suite name with the parameterised one, since that one is
// registered as "BadTables/TablesFailureTest".
TEST(TablesFailureTest, TheEighteenthFileIsAskedForLast) {
    RecordingLoader loader(game_data_test::MinimalTables());
    // This is valid JSON and an array, but its row is a number and not an object, so the fault is
    // one of format. The other seventeen files load first, which gives the count of 18.
    loader.replaced["tbattr"] = "[1]";
    platform::ScopedConsoleCapture console;
    EXPECT_THROW(cfg::Tables{loader.Get()}, cfg::ConfigFormatException);
    EXPECT_EQ(loader.asked.size(), 18u);
}

TEST(TablesFailureTest, AMissingFileIsLoggedByName) {
    RecordingLoader loader(TESSERA_ASSETS_DIR "/no-such-folder");
    platform::ScopedConsoleCapture console;
    EXPECT_THROW(cfg::Tables{loader.Get()}, platform::IOException);
    // The load gives up at the first file, so no second name is asked for. The exception is an
    // IOException, which sets an unreadable file apart from a faulty one.
    EXPECT_EQ(loader.asked, std::vector<std::string>{"tbprop"});
    EXPECT_EQ(console.Count(platform::LogLevel::Error, "tbprop"), 1u);
}

// The first name leads back into the same folder, so it is the form of the name that is refused
// and not a file that cannot be found. The exception type shows it too: ArgumentException and not
// IOException.
TEST(TablesFailureTest, TheFolderLoaderTakesOnlyPlainNames) {
    cfg::TableFolderLoader loader(game_data_test::MinimalTables());
    EXPECT_THROW(loader("../minimal/tbprop"), platform::ArgumentException);
    EXPECT_THROW(loader("/etc/passwd"), platform::ArgumentException);
    EXPECT_THROW(loader(""), platform::ArgumentException);
    // A plain name still works on the same loader after the three refusals.
    EXPECT_TRUE(loader("tbprop").is_array());
}

// A row's position and its key are different numbers: here position 0 and key 7. The report
// carries both, so the row can be found in the file by either.
TEST(TablesFailureTest, AWrongRowKeepsItsKeyInTheReport) {
    RecordingLoader loader(game_data_test::MinimalTables());
    loader.replaced["tbsign"] = R"([{"ID": 7, "Name": "s", "SpriteName": "s", "Coin": "1", "Diamond": 1}])";
    platform::ScopedConsoleCapture console;
    // Uses try and catch because the exception's contents are checked, not just its type.
    try {
        cfg::Tables tables(loader.Get());
        FAIL();
    } catch (const cfg::ConfigFormatException& error) {
        EXPECT_EQ(error.RowKey(), std::optional<int64_t>(7));
        // The whole message is compared, so any change to its wording has to be made here too.
        EXPECT_STREQ(error.what(),
                     "tbsign: row 0 (key 7), column \"Coin\": expected a 32-bit integer, found a string");
    }
}

}  // namespace
