/*
 * Sends display records through the call serializer and back, and checks the bytes in between.
 * Frame packs boxed parameters into one call and Read decodes that call into FuncData, whose pars
 * hold the values in the order given. Each record or collection travels with its type name as
 * plain text, which is how the reader finds the type, so the types have to be registered before
 * either step. The last test breaks such a name to show how far a call is read.
 */
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RecordTestSupport.h"
#include "framework/serialization/NetConvert.h"
#include "framework/serialization/NetConvertBinary.h"
#include "framework/serialization/share/NetCmd.h"
#include "framework/serialization/share/RPCModel.h"
#include "game/data/records/DisplayRecords.h"
#include "platform/engine/Console.h"
#include "platform/runtime/List.h"

namespace game {
namespace {

using Net::Serialize::NetConvert;
using platform::Boxed;
using GoodList = GoodInfoList;

class DisplayRecordsTest : public ::testing::Test {
protected:
    // Runs before every test, so the registrations are repeated within one process. They come
    // before the serializer's Init.
    void SetUp() override {
        records_test::RegisterTypes();
        RegisterDisplayRecordTypes();
        Net::Serialize::NetConvertBinary::Init();
    }

    // The call as the server frames it, and what the client reads back.
    static std::vector<uint8_t> Frame(std::vector<Boxed> pars) {
        // 299 is the method number of the call. These tests look at the parameters and do not
        // depend on it.
        Net::Share::RPCModel model(Net::Share::NetCmd::CallRpc, uint16_t{299}, std::move(pars));
        auto bytes = NetConvert::Serialize(model);
        // A null result becomes an empty vector, so a failed write shows up in the checks that
        // follow and not as a null access.
        return bytes ? *bytes : std::vector<uint8_t>{};
    }
    static Net::Share::FuncData Read(const std::vector<uint8_t>& bytes) {
        auto buffer = Net::System::NewByteArray(bytes);
        return NetConvert::Deserialize(buffer);
    }
    // Searches the raw bytes, which works because type names are written unencoded.
    static bool Contains(const std::vector<uint8_t>& bytes, const std::string& text) {
        return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
    }
};

TEST_F(DisplayRecordsTest, GoodsListTravelsUnderTheGenericListNameAsAOneMemberObject) {
    GoodList goods;
    goods.push_back(std::make_shared<GoodInfo>(GoodInfo{3, true}));
    goods.push_back(std::make_shared<GoodInfo>(GoodInfo{4, false}));
    // The list is the last parameter, so everything after its name belongs to its value. The
    // integer before it shows that the list need not come first.
    const std::vector<uint8_t> bytes = Frame({Boxed(int32_t{0}), Boxed(std::move(goods))});
    const std::string name = "System.Collections.Generic.List`1[GoodInfo]";
    auto at = std::search(bytes.begin(), bytes.end(), name.begin(), name.end());
    // Must stop the test on failure, because the lines below count on from this position.
    ASSERT_NE(at, bytes.end());
    // After the name: the one-member bitmap, the count 2, the element bitmap (both present), then each
    // good: ID 3 and hasBuy, then ID 4 alone.
    const std::vector<uint8_t> value(at + static_cast<std::ptrdiff_t>(name.size()), bytes.end());
    // An integer is written as its byte length and then its bytes, so the count 2 is 01 02 and ID
    // 4 is 01 04. The first good has bitmap 03 for two members and the second has 01, since a
    // false hasBuy is a default and is left out.
    EXPECT_EQ(value,
              (std::vector<uint8_t>{0x01, 0x01, 0x02, 0x03, 0x03, 0x01, 0x03, 0x01, 0x01, 0x01, 0x04}));

    const Net::Share::FuncData call = Read(bytes);
    ASSERT_FALSE(call.error);
    ASSERT_EQ(call.pars.size(), 2u);
    const GoodList& read = call.pars[1].Ref<GoodList>();
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0]->ID, 3);
    EXPECT_TRUE(read[0]->hasBuy);
    EXPECT_EQ(read[1]->ID, 4);
    // This flag was not in the bytes. It is false because the new record starts that way.
    EXPECT_FALSE(read[1]->hasBuy);
}

// Covers a single record and three maps in one call. The names are checked in the bytes first, and
// the values after reading.
TEST_F(DisplayRecordsTest, ChatLinesAndRankRowsArriveAsTheirOwnTypes) {
    auto chat = std::make_shared<ChatInfo>(ChatInfo{10001, "阿明", "大家好"});
    LevelRankMap levels;
    levels.Add(1, std::make_shared<LevelRank>(LevelRank{10001, "阿明", 35}));
    levels.Add(2, std::make_shared<LevelRank>(LevelRank{10002, "小红", 30}));
    // A record nested in another record, from a different namespace. It has to arrive as an object
    // with its own columns.
    auto piece = std::make_shared<Ashgrove::EquipData>();
    piece->SetId(77);
    piece->SetEquip_id(1);
    EquipRankMap equips;
    equips.Add(1, std::make_shared<EquipRank>(EquipRank{10002, "小红", piece}));
    UnderGroundRankMap tiers;
    tiers.Add(1, std::make_shared<UnderGroundRank>(UnderGroundRank{10003, "", 12}));

    const std::vector<uint8_t> bytes =
        Frame({Boxed(chat), Boxed(std::move(levels)), Boxed(std::move(equips)), Boxed(std::move(tiers))});
    for (const char* name : {"ChatInfo", "System.Collections.Generic.Dictionary`2[System.Int32,LevelRank]",
                             "System.Collections.Generic.Dictionary`2[System.Int32,EquipRank]",
                             "System.Collections.Generic.Dictionary`2[System.Int32,UnderGroundRank]"}) {
        EXPECT_TRUE(Contains(bytes, name)) << name;
    }
    const Net::Share::FuncData call = Read(bytes);
    ASSERT_FALSE(call.error);
    ASSERT_EQ(call.pars.size(), 4u);
    const auto& line = call.pars[0].Get<std::shared_ptr<ChatInfo>>();
    EXPECT_EQ(line->uid, 10001);
    EXPECT_EQ(line->nick, "阿明");
    EXPECT_EQ(line->text, "大家好");
    const auto& levelRows = call.pars[1].Ref<LevelRankMap>();
    ASSERT_EQ(levelRows.Count(), 2);
    EXPECT_EQ(levelRows[2]->NickName, "小红");
    EXPECT_EQ(levelRows[1]->Level, 35);
    const auto& equipRows = call.pars[2].Ref<EquipRankMap>();
    // Checked before the next line follows the pointer.
    ASSERT_NE(equipRows[1]->data, nullptr);
    EXPECT_EQ(equipRows[1]->data->Id(), 77);
    const auto& tierRows = call.pars[3].Ref<UnderGroundRankMap>();
    EXPECT_EQ(tierRows[1]->Tier, 12);
    // The empty nickname comes back as an empty text.
    EXPECT_EQ(tierRows[1]->NickName, "");
}

// A parameter whose type name is unknown cannot be read, and the call ends there. What was read
// before it stays in pars, so a caller has to look at error before it relies on the parameters.
TEST_F(DisplayRecordsTest, AnUnknownRecordNameEndsTheCallKeepingWhatCameBefore) {
    std::vector<uint8_t> bytes =
        Frame({Boxed(int32_t{5}), Boxed(std::make_shared<GoodInfo>(GoodInfo{9, true}))});
    const std::string name = "GoodInfo";
    // Finds the first occurrence. The change below keeps the length, so the framing still fits and
    // only the name is wrong.
    auto at = std::search(bytes.begin(), bytes.end(), name.begin(), name.end());
    ASSERT_NE(at, bytes.end());
    *at = 'X';  // "XoodInfo" resolves to nothing
    // Holds back whatever the failed lookup logs. The test makes no claim about the lines.
    platform::ScopedConsoleCapture console;
    const Net::Share::FuncData call = Read(bytes);
    EXPECT_TRUE(call.error);
    ASSERT_EQ(call.pars.size(), 1u);
    EXPECT_EQ(call.pars[0].Get<int32_t>(), 5);
}

}  // namespace
}  // namespace game
