// The seed file loader: the worlds the fixture ships load into whole graphs, and each kind of bad seed
// stops it with the path of the first bad value.

#include <gtest/gtest.h>

#include <string>

#include "game/data/records/RecordTypes.h"
#include "game/data/records/Records.h"
#include "tests/tools/fixture_server/FixtureTestSupport.h"
#include "tools/fixture_server/WorldLoader.h"

namespace fixture::testing {
namespace {

// Follows the seed from the open id down through the keyed containers: roles by rid, props by pid,
// items by id, worn items by rid and then slot. Bob's seed covers the other side, what the loader
// fills in when a record is left out.
TEST(WorldLoaderTest, TheSmallWorldLoadsIntoWholeGraphs) {
    const SeededAccounts accounts = WorldLoader::Load(WorldPath("small.json"));
    ASSERT_EQ(accounts.size(), 2u);
    const auto& alice = *accounts.at("alice");
    EXPECT_EQ(alice.Uid(), 20001);
    EXPECT_EQ(alice.Account(), std::optional<std::string>("alice"));  // defaults to the open id
    EXPECT_EQ(alice.Nick(), std::optional<std::string>("Alice"));
    EXPECT_EQ(alice.Register_time(), platform::DateTime(2026, 12, 1));
    ASSERT_TRUE(alice.roles_data.ContainsKey(7));
    EXPECT_EQ(alice.roles_data[7]->Skills(), std::optional<std::string>("[3,1,0]"));
    EXPECT_EQ(alice.props_data[1061]->Count(), 2);
    EXPECT_EQ(alice.equips_data_inbag[13]->Quality(), 3);
    const auto& worn = alice.equips_data_role_wear[7];
    ASSERT_EQ(worn.size(), 6u);
    // The list has one place per slot, with null for an empty one, so only index 2 may hold an
    // item.
    for (size_t slot = 0; slot < worn.size(); ++slot) EXPECT_EQ(worn[slot] != nullptr, slot == 2) << slot;
    EXPECT_EQ(alice.level_data->Level_id(), 4);
    // One-row records left out are present at their defaults.
    const auto& bob = *accounts.at("bob");
    ASSERT_NE(bob.state_data, nullptr);
    ASSERT_NE(bob.underground_data, nullptr);
    EXPECT_EQ(bob.level_data->Level_id(), 0);
}

TEST(WorldLoaderTest, TheDemoWorldLoads) {
    const SeededAccounts accounts = WorldLoader::Load(FIXTURE_DEMO_WORLD);
    // The membership check is fatal, so the lookup after it is not reached for an absent account.
    ASSERT_TRUE(accounts.contains("demo"));
    EXPECT_EQ(accounts.at("demo")->roles_data.Count(), 2);
}

TEST(WorldLoaderTest, BadSeedsNameTheFirstBadValue) {
    // Opens one account up to its player object, so that a case adds only the part that matters to
    // it.
    const std::string player = R"("openid":"a","player":)";
    // path holds the start of the expected message: where the bad value stands, then the reason. A
    // role rid of 40000 passes 32767, the top of a signed 16-bit integer. For duplicates the later
    // one is named: two roles of rid 3 give roles[1], and two players of uid 1 give accounts[1].
    const struct {
        std::string seed;
        std::string path;
    } cases[] = {
        {"[]", "$: expected an object"},
        {"{\"accounts\": [", "$: not JSON"},
        {"{\"people\": []}", "$.people: unknown key"},
        {"{\"accounts\": [{\"player\": {\"uid\": 1}}]}", "accounts[0].openid: expected a non-empty text"},
        {"{\"accounts\": [{" + player + "{\"uid\": 0}}]}", "accounts[0].player.uid: every player needs"},
        {"{\"accounts\": [{" + player + "{\"uid\": 1, \"coins\": 5}}]}",
         "accounts[0].player.coins: unknown key"},
        {"{\"accounts\": [{" + player + "{\"uid\": 1, \"nick\": 5}}]}",
         "accounts[0].player.nick: expected a text"},
        {"{\"accounts\": [{" + player + "{\"uid\": 1, \"level\": 1.5}}]}",
         "accounts[0].player.level: expected an integer"},
        {"{\"accounts\": [{" + player + "{\"uid\": 1, \"roles\": [{\"rid\": 40000}]}}]}",
         "accounts[0].player.roles[0].rid: integer out of range -32768 to 32767"},
        {"{\"accounts\": [{" + player + "{\"uid\": 1, \"roles\": [{\"rid\": 3}, {\"rid\": 3}]}}]}",
         "accounts[0].player.roles[1]: a second record under key 3"},
        {"{\"accounts\": [{" + player + "{\"uid\": 1, \"register_time\": \"2026-02-30\"}}]}",
         "accounts[0].player.register_time: no such date"},
        {"{\"accounts\": [{" + player + "{\"uid\": 1, \"worn\": [{\"rid\": 3, \"items\": []}]}}]}",
         "accounts[0].player.worn[0].rid: no role of that rid"},
        {"{\"accounts\": [{" + player +
             "{\"uid\": 1, \"roles\": [{\"rid\": 3}], \"worn\": [{\"rid\": 3, \"items\": [{\"equip_type\": "
             "6}]}]}}]}",
         "accounts[0].player.worn[0].items[0].equip_type: a worn slot is 0 to 5"},
        {"{\"accounts\": [{" + player + "{\"uid\": 1}}, {\"openid\":\"a\",\"player\":{\"uid\": 2}}]}",
         "accounts[1].openid: a second account"},
        {"{\"accounts\": [{" + player + "{\"uid\": 1}}, {\"openid\":\"b\",\"player\":{\"uid\": 1}}]}",
         "accounts[1].player.uid: a second player"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seed);
        try {
            WorldLoader::Parse(c.seed);
            // Reached only when Parse did not throw. The failure is not fatal, so the remaining
            // seeds still run; an exception of another type would leave the loop and fail the
            // test.
            ADD_FAILURE() << "loaded";
        } catch (const WorldFormatError& error) {
            // rfind from position 0 can match only at the very start, so this asks whether the
            // message begins with path; whatever follows is left free.
            EXPECT_EQ(std::string(error.what()).rfind(c.path, 0), 0u) << error.what();
        }
    }
}

}  // namespace
}  // namespace fixture::testing
