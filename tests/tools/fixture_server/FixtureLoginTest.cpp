// The login request over loopback with the game's client manager: answered with the seeded graph,
// which the client decodes into its root record, also when the request goes out in the first frame
// after connecting (together with the OtherCmd byte that logs the connection in).

#include <gtest/gtest.h>

#include "game/data/records/Records.h"
#include "tests/tools/fixture_server/FixtureTestSupport.h"

namespace fixture::testing {
namespace {

using Kind = FixtureJournal::Kind;
using Ashgrove::UserinfoData;

TEST_F(FixtureTest, LoginInTheFirstFrameAfterConnectIsAnsweredWithTheSeededGraph) {
    ASSERT_TRUE(Connect());
    // Nothing has been sent yet: the OtherCmd byte and the request leave in one packet.
    ASSERT_GT(Client().rPCModels.Count(), 0);
    auto call = Client().Call(kLogin, {Box(std::string("alice")), Box(std::string("1.0.0"))});
    ASSERT_TRUE(Until([&] { return call.IsCompleted(); }));
    const auto task = call.Result();
    ASSERT_TRUE(task->IsCompleted());
    auto& reply = task->model;
    EXPECT_EQ(reply.AsInt(), 0);
    const auto player = reply.template As<std::shared_ptr<UserinfoData>>();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->Uid(), 20001);
    EXPECT_EQ(player->Nick(), std::optional<std::string>("Alice"));
    EXPECT_EQ(player->Coin(), 500);
    EXPECT_EQ(player->roles_data[7]->Level(), 3);
    EXPECT_EQ(player->equips_data_inbag[13]->Holes(),
              std::optional<std::string>("{\"Holes\":[false],\"GemIds\":[0]}"));
    ASSERT_EQ(player->equips_data_role_wear[7].size(), 6u);
    EXPECT_NE(player->equips_data_role_wear[7][2], nullptr);
    EXPECT_EQ(player->task_data[1001]->State(), 0);
    ASSERT_NE(player->level_data, nullptr);
    EXPECT_EQ(player->level_data->Level_id(), 4);

    EXPECT_EQ(server->Journal().NumbersOf(Kind::Call), std::vector<uint16_t>{kLogin});
    EXPECT_EQ(server->Journal().NumbersOf(Kind::Reply), std::vector<uint16_t>{kLogin});
    EXPECT_NE(server->ConnectionOf("alice"), nullptr);
}

TEST_F(FixtureTest, AnUnknownOpenIdSignsUpAsANewPlayer) {
    const auto task = LogIn("carol");
    ASSERT_TRUE(task && task->IsCompleted());
    EXPECT_EQ(task->model.AsInt(), 0);
    const auto player = task->model.As<std::shared_ptr<UserinfoData>>();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->Uid(), 20003);  // after the seeded ones
    EXPECT_FALSE(player->Nick().has_value());
    EXPECT_TRUE(player->roles_data.Count() == 0);
    EXPECT_NE(player->dungeons, nullptr);
    EXPECT_TRUE(server->World().Has("carol"));
}

}  // namespace
}  // namespace fixture::testing
