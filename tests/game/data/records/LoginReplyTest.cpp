/*
 * Checks the binary form of the player's records, from the bitmap bits of one record up to a whole
 * login reply. LoginGraph builds a reference player, Encode and Decode convert single records, and
 * the frame tests go through NetConvert as a call would. A record starts with a bitmap that has
 * one bit for each member, in a fixed order, and members at their default are left out. Several
 * tests therefore pin down that order or the exact bytes. Setting columns must not send anything,
 * which the recording sender in the fixture checks.
 */
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RecordTestSupport.h"
#include "framework/serialization/NetConvert.h"
#include "framework/serialization/NetConvertBinary.h"
#include "framework/serialization/Segment.h"
#include "game/data/records/UserinfoData.h"
#include "platform/engine/Console.h"
#include "platform/runtime/List.h"

namespace Ashgrove {
namespace {

using Net::Serialize::NetConvert;
using Net::Serialize::NetConvertBinary;
using platform::Boxed;

// The object encoding of a record, as the server writes it inside a call (no type numbers).
std::vector<uint8_t> Encode(const Boxed& record) {
    // The flags have to agree with those in Decode, since the bytes do not say how they were
    // written.
    Net::System::SegmentPtr segment = NetConvertBinary::SerializeObject(record, false, true);
    std::vector<uint8_t> bytes = segment->ToArray(true);
    return bytes;
}

// The counterpart of Encode. The record type comes from the template argument, because the bytes
// carry no type name or number.
template <class T>
std::shared_ptr<T> Decode(const std::vector<uint8_t>& bytes) {
    // Declared before the segment that reads from it, so it is destroyed after the segment.
    auto buffer = Net::System::NewByteArray(bytes);
    Net::System::Segment segment(buffer, 0, static_cast<int32_t>(bytes.size()), false);
    return NetConvertBinary::DeserializeObject<std::shared_ptr<T>>(segment, false, false, true);
}

// Starts from a default record and changes just the columns that fill sets, so the rest stays at
// defaults and is left out of the bytes. T has to be written out at the call, since it cannot be
// deduced from a lambda passed as std::function.
template <class T>
std::shared_ptr<T> Make(const std::function<void(T&)>& fill) {
    auto record = std::make_shared<T>();
    fill(*record);
    return record;
}

std::shared_ptr<EquipData> Item(int32_t id, int16_t slot, const char* holes) {
    return Make<EquipData>([&](EquipData& item) {
        item.SetId(id);
        item.SetEquip_id(1);
        item.SetQuality(3);
        item.SetEquip_type(slot);
        item.SetEquip_attribute("[{\"type\":7,\"Num\":20}]");
        // Null leaves the column null, while an empty text would make it present and empty. Tests
        // below rely on that difference.
        if (holes != nullptr) item.SetHoles(holes);
    });
}

// The maps use the same number as key and as Pid. Id is left at 0 and does not travel.
std::shared_ptr<PropData> Stack(int32_t pid, int32_t count) {
    return Make<PropData>([&](PropData& prop) {
        prop.SetUid(10001);
        prop.SetPid(pid);
        prop.SetCount(count);
    });
}

// The graph a login reply carries, written by hand: every kind of member, some left at defaults.
std::shared_ptr<UserinfoData> LoginGraph() {
    // Built anew on each call with fixed values, so two graphs encode to the same bytes and can be
    // compared.
    auto player = std::make_shared<UserinfoData>();
    player->SetUid(10001);
    player->SetAccount(std::string());  // empty, not null: travels as a present member
    player->SetCoin(500);
    player->SetRegister_time(DateTime(2026, 12, 1));
    player->roles_data.Add(7, Make<RoleData>([](RoleData& role) {
                               role.SetId(70);
                               role.SetRid(7);
                               role.SetLevel(3);
                               role.SetSkills("[3,1,0]");  // state and pos stay 0 and do not travel
                           }));
    // Removals leave a free slot that the next insert takes: the server's walk order is 1050, 1034, 1042.
    player->props_data.Add(1050, Stack(1050, 3));
    // 1050, 1033 and 1042 take slots 0, 1 and 2. Removing 1033 frees slot 1, and 1034 moves in
    // there, between the other two.
    player->props_data.Add(1033, Stack(1033, 1));
    player->props_data.Add(1042, Stack(1042, 2));
    player->props_data.Remove(1033);
    player->props_data.Add(1034, Stack(1034, 9));
    player->equips_data_inbag.Add(101, Item(101, 0, nullptr));
    // Starts as a list of null slots. A slot's position has a meaning, so the empty ones must
    // travel as well.
    UserinfoData::WornItems worn(UserinfoData::kWornSlots);
    worn[2] = Item(102, 2, "{\"Holes\":[true],\"GemIds\":[1061]}");
    player->equips_data_role_wear.Add(7, worn);
    player->gift = Make<GiftData>([](GiftData& gift) { gift.SetUid(10001); });
    player->dungeons = Make<DungeonData>([](DungeonData& dungeon) {
        dungeon.SetCoin_count(2);
        dungeon.SetMaterial_count(1);
    });
    player->level_data = Make<LevelData>([](LevelData& level) { level.SetLevel_id(5); });
    player->offline_data = Make<OfflineData>([](OfflineData& offline) { offline.SetBattlelevel(4); });
    // Every column is at its default, yet the member itself is not null. It has to arrive as an
    // object.
    player->underground_data = std::make_shared<UndergroundData>();
    player->state_data =
        Make<StateData>([](StateData& state) { state.SetExp_addtime(DateTime(2027, 1, 1)); });
    return player;
}

// Every test starts with an empty sender and an empty console capture, so the checks for "nothing
// sent" cover one test alone.
class LoginReplyTest : public ::testing::Test {
protected:
    void SetUp() override {
        records_test::RegisterTypes();
        NetConvertBinary::Init();
    }
    // Created with the fixture object, before SetUp and the test body, so it sees everything the
    // test sends.
    records_test::RecordingSender sender;
    platform::ScopedConsoleCapture console;
};

TEST_F(LoginReplyTest, GraphDecodesWholeAndRoundTrips) {
    const std::vector<uint8_t> bytes = Encode(Boxed(LoginGraph()));
    // Thirty members, four bitmap bytes: the eleven fields, Uid and Account; Id, Nick and the zero
    // columns absent; Coin (member 19) and Register_time (member 26).
    ASSERT_GE(bytes.size(), 4u);
    // The lowest bit of a byte belongs to its first member. 0xFF is members 0 to 7, and even the
    // empty task map counts as present.
    EXPECT_EQ(bytes[0], 0xFF);
    // 0x37 is bits 0 to 2, 4 and 5: members 8 to 10, then 12 and 13. Bit 3 is Id, which is 0.
    EXPECT_EQ(bytes[1], 0x37);
    // Member 19 is bit 3 of the third byte, as 19 - 16 = 3. In the next byte member 26 is bit 2,
    // as 26 - 24 = 2.
    EXPECT_EQ(bytes[2], 0x08);
    EXPECT_EQ(bytes[3], 0x04);

    std::shared_ptr<UserinfoData> player = Decode<UserinfoData>(bytes);
    ASSERT_NE(player, nullptr);
    // Writing the decoded player again must give the same bytes. This covers map order and absent
    // members as well, which the single checks below only sample.
    EXPECT_EQ(Encode(Boxed(player)), bytes);

    EXPECT_EQ(player->Id(), 0);
    EXPECT_EQ(player->Uid(), 10001);
    // Nick was never set and is null, while Account on the next line was set to an empty text. The
    // two states must not merge.
    EXPECT_FALSE(player->Nick().has_value());
    EXPECT_EQ(player->Account(), std::string());
    EXPECT_EQ(player->Coin(), 500);
    EXPECT_EQ(player->Diamond(), 0);
    EXPECT_EQ(player->Register_time().Ticks(), DateTime(2026, 12, 1).Ticks());
    // Zero ticks is the default time of a column that was not in the bytes.
    EXPECT_EQ(player->Last_login_time().Ticks(), 0);

    ASSERT_EQ(player->roles_data.Count(), 1);
    const std::shared_ptr<RoleData>& role = player->roles_data[7];
    EXPECT_EQ(role->Id(), 70);
    EXPECT_EQ(role->Level(), 3);
    EXPECT_EQ(role->State(), 0);
    EXPECT_EQ(role->Pos(), 0);
    EXPECT_EQ(role->Skills(), "[3,1,0]");

    std::vector<int32_t> order;
    // Collects the keys in walk order, as a lookup by key would not show a changed order.
    for (const auto& pair : player->props_data) order.push_back(pair.Key);
    EXPECT_EQ(order, (std::vector<int32_t>{1050, 1034, 1042}));
    EXPECT_EQ(player->props_data[1034]->Count(), 9);

    const UserinfoData::WornItems& worn = player->equips_data_role_wear[7];
    ASSERT_EQ(worn.size(), 6u);
    // Slot 2 must be filled and the other five null. The slot number is printed on failure.
    for (size_t slot = 0; slot < worn.size(); ++slot) EXPECT_EQ(worn[slot] != nullptr, slot == 2) << slot;
    EXPECT_EQ(worn[2]->Id(), 102);
    EXPECT_EQ(worn[2]->Holes(), "{\"Holes\":[true],\"GemIds\":[1061]}");
    EXPECT_FALSE(player->equips_data_inbag[101]->Holes().has_value());
    EXPECT_EQ(player->task_data.Count(), 0);

    ASSERT_NE(player->dungeons, nullptr);
    EXPECT_EQ(player->dungeons->Coin_count(), 2);
    // The record with only default columns came back as an object, not as null.
    ASSERT_NE(player->underground_data, nullptr);
    EXPECT_EQ(player->level_data->Level_id(), 5);
    EXPECT_EQ(player->offline_data->Battlelevel(), 4);
    EXPECT_EQ(player->state_data->Exp_addtime().Ticks(), DateTime(2027, 1, 1).Ticks());

    // Decoding goes through the plain setters: nothing is sent.
    EXPECT_TRUE(sender.sent.empty());
    EXPECT_EQ(console.Count(platform::LogLevel::Error), 0u);
}

// The position of a member in its list is its bit in the bitmap and its place in the data. Adding,
// removing or moving a member therefore changes the format for both ends, and this table makes
// such a change visible. Equality is checked in order, so the same names in another order fail.
TEST_F(LoginReplyTest, EncodedMemberLists) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> records = {
        {"Ashgrove.CdkData", {"Id", "Code", "Content"}},
        {"Ashgrove.ConfigData", {"Id", "Name", "Count", "Des"}},
        {"Ashgrove.DungeonData", {"Uid", "Coin_count", "Material_count"}},
        {"Ashgrove.EquipData",
         {"Id", "Uid", "Equip_id", "Quality", "Enhance", "EquipRoleid", "Equip_attribute", "Equip_type",
          "Score", "Islock", "Holes"}},
        {"Ashgrove.GiftData", {"Uid", "Acc"}},
        {"Ashgrove.LevelData", {"Uid", "Level_id", "Boos_id"}},
        {"Ashgrove.OfflineData", {"Uid", "Battlelevel", "Lasttime"}},
        {"Ashgrove.PropData", {"Id", "Uid", "Pid", "Count"}},
        {"Ashgrove.RoleData",
         {"Id", "Uid", "Rid", "State", "Level", "Exp", "Rank", "Skills", "Strength", "Endurance", "Luck",
          "TalentPoint", "Pos"}},
        {"Ashgrove.StateData", {"User_id", "Exp_addtime", "Coin_addtime"}},
        {"Ashgrove.TaskData", {"Id", "Uid", "Tid", "State", "Finishtime"}},
        {"Ashgrove.UndergroundData", {"Uid", "Enternumber"}},
        {"Ashgrove.UserinfoData",
         {"roles_data",
          "props_data",
          "equips_data_inbag",
          "equips_data_role_wear",
          "task_data",
          "gift",
          "dungeons",
          "level_data",
          "offline_data",
          "underground_data",
          "state_data",
          "Id",
          "Uid",
          "Account",
          "Nick",
          "Level",
          "Exp",
          "Expball",
          "Diamond",
          "Coin",
          "Sign_index",
          "Tier_num",
          "State",
          "Extract",
          "Last_login_time",
          "Signin_time",
          "Register_time",
          "Ad_isfree",
          "Ad_num",
          "Refresh_time"}},
    };
    for (const auto& [name, expected] : records) {
        const platform::TypeInfo* type = platform::TypeRegistry::Instance().FindByName(name);
        // Stops here if the name is not registered, because the next step uses the type.
        ASSERT_NE(type, nullptr) << name;
        std::vector<std::string> members;
        // Reads the names from the serializer's own member list, the one used for encoding, and
        // not from the type's declaration.
        for (const auto& member : *NetConvertBinary::GetMembers(type)) members.push_back(member->name);
        EXPECT_EQ(members, expected) << name;
    }
}

// The bitmap takes one byte for every eight members, rounded up: 11 and 13 members need two bytes,
// 4 need one and 30 need four.
TEST_F(LoginReplyTest, RecordBitmapSizes) {
    auto item = std::make_shared<EquipData>();
    item->SetId(5);
    // 01 00 is the bitmap with just Id set, and 01 05 is the number 5 as one byte of length and
    // one of value.
    EXPECT_EQ(Encode(Boxed(item)), (std::vector<uint8_t>{0x01, 0x00, 0x01, 0x05}));
    auto role = std::make_shared<RoleData>();
    role->SetRid(7);
    // Rid is the third member, so its bit is 04.
    EXPECT_EQ(Encode(Boxed(role)), (std::vector<uint8_t>{0x04, 0x00, 0x01, 0x07}));
    auto prop = std::make_shared<PropData>();
    prop->SetCount(1);
    // Count is the fourth and last member, so its bit is 08 and the bitmap is a single byte.
    EXPECT_EQ(Encode(Boxed(prop)), (std::vector<uint8_t>{0x08, 0x01, 0x01}));
    // An empty root: its five maps are present with no entries, every other member absent.
    EXPECT_EQ(Encode(Boxed(std::make_shared<UserinfoData>())),
              (std::vector<uint8_t>{0x1F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}));
}

TEST_F(LoginReplyTest, AbsentMembersKeepTheConstructorDefaults) {
    // Only the bitmap: nothing present, not even the maps.
    std::shared_ptr<UserinfoData> player = Decode<UserinfoData>({0x00, 0x00, 0x00, 0x00});
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->roles_data.Count(), 0);
    EXPECT_EQ(player->gift, nullptr);
    EXPECT_FALSE(player->Nick().has_value());
    EXPECT_EQ(player->Level(), 0);
}

// The same graph as a parameter of a call. In the frame the record is found by its full type name,
// which the bare encoding above does not contain.
TEST_F(LoginReplyTest, LoginReplyFrameCarriesTheRecordByName) {
    Net::Share::RPCModel reply;
    reply.methodHash = 286;
    reply.pars = {Boxed(int32_t{0}), Boxed(LoginGraph())};
    Net::System::ByteArray frame = NetConvert::Serialize(reply);
    ASSERT_NE(frame, nullptr);
    const std::string name = "Ashgrove.UserinfoData";
    EXPECT_NE(std::search(frame->begin(), frame->end(), name.begin(), name.end()), frame->end());

    Net::Share::FuncData data = NetConvert::Deserialize(frame);
    ASSERT_FALSE(data.error);
    // Each As call takes the next parameter, so the number has to be read before the player.
    EXPECT_EQ(data.AsInt(), 0);
    std::shared_ptr<UserinfoData> player = data.As<std::shared_ptr<UserinfoData>>();
    ASSERT_NE(player, nullptr);
    // Compares encodings, because records are held by pointer and comparing those would compare
    // addresses.
    EXPECT_EQ(Encode(Boxed(player)), Encode(Boxed(LoginGraph())));
    EXPECT_TRUE(sender.sent.empty());
}

// Single records and lists of them travel under their own names, as pushes and replies carry them.
TEST_F(LoginReplyTest, RecordsAndListsTravelByName) {
    // The null in the middle must keep its place, so that the third item is still at index 2.
    platform::List<std::shared_ptr<EquipData>> items{Item(5, 1, nullptr), nullptr, Item(6, 2, "")};
    auto task = std::make_shared<TaskData>();
    task->SetTid(10001);
    task->SetState(1);
    Net::Share::RPCModel push;
    // This call is named by text, where the login reply above uses a method number.
    push.func = "OnAddNewEquip";
    push.pars = {Boxed(items), Boxed(task), Boxed(true)};
    Net::System::ByteArray frame = NetConvert::Serialize(push);
    ASSERT_NE(frame, nullptr);
    for (const std::string name :
         {"System.Collections.Generic.List`1[Ashgrove.EquipData]", "Ashgrove.TaskData"})
        EXPECT_NE(std::search(frame->begin(), frame->end(), name.begin(), name.end()), frame->end()) << name;

    Net::Share::FuncData data = NetConvert::Deserialize(frame);
    ASSERT_FALSE(data.error);
    // Reads the parameters in the order they were packed: the list, then the task. The bool after
    // them is left unread.
    auto list = data.As<platform::List<std::shared_ptr<EquipData>>>();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]->Id(), 5);
    EXPECT_EQ(list[1], nullptr);
    EXPECT_EQ(list[2]->Holes(), "");  // present and empty, not null
    auto decodedTask = data.As<std::shared_ptr<TaskData>>();
    ASSERT_NE(decodedTask, nullptr);
    EXPECT_EQ(decodedTask->Tid(), 10001);
    EXPECT_EQ(decodedTask->State(), 1);
    EXPECT_TRUE(sender.sent.empty());
}

// The pushed change of one root column names it by its AshgroveHashProto member.
TEST_F(LoginReplyTest, ColumnNumberTravelsAsItsEnumeration) {
    Net::Share::RPCModel push;
    push.func = "OnUserInfoChange";
    // The enumeration is boxed as itself and not as an integer, so its type name travels with it.
    push.pars = {Boxed(AshgroveHashProto::USERINFO_COIN), Boxed(int64_t{900})};
    Net::System::ByteArray frame = NetConvert::Serialize(push);
    ASSERT_NE(frame, nullptr);
    Net::Share::FuncData data = NetConvert::Deserialize(frame);
    ASSERT_FALSE(data.error);
    ASSERT_EQ(data.pars.size(), 2u);
    // The registered name has no namespace in front, unlike the record names.
    EXPECT_EQ(data.pars[0].Type()->FullName(), "AshgroveHashProto");
    EXPECT_EQ(data.pars[0].Get<AshgroveHashProto>(), AshgroveHashProto::USERINFO_COIN);
    EXPECT_EQ(data.pars[0].ToString(), "USERINFO_COIN");
    // The value comes back as a 64-bit integer although 900 would fit in far less. The reader has
    // to ask for that type.
    EXPECT_EQ(data.pars[1].Get<int64_t>(), 900);
}

// A record that ends early makes the decoder throw, so no half-filled player is returned.
TEST_F(LoginReplyTest, TruncatedReplyIsDroppedWithoutCrash) {
    const std::vector<uint8_t> bytes = Encode(Boxed(LoginGraph()));
    // Three places to cut: one byte after the four bitmap bytes, the middle, and just before the
    // last byte. The last is the hardest to notice, as a single byte is absent.
    for (size_t cut : {size_t{5}, bytes.size() / 2, bytes.size() - 1}) {
        std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_ANY_THROW(Decode<UserinfoData>(part)) << cut;
    }
    EXPECT_TRUE(sender.sent.empty());
}

}  // namespace
}  // namespace Ashgrove
