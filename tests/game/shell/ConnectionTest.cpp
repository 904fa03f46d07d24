// The end of a session over loopback: the fixture shutting the socket, and its forced sign-out by
// name and by number 314, each showing its dialog whose buttons both quit; and the fixture refusing
// what a forged client sends: a lock on another player's item, a level jump, a chat line under
// another sender.

#include <gtest/gtest.h>

#include <memory>

#include "GameStateScene.h"
#include "framework/serialization/share/NetCmd.h"
#include "game/data/records/DisplayRecords.h"
#include "game/data/records/Records.h"
#include "platform/runtime/TypeBuilder.h"
#include "platform/ui/WidgetDriver.h"

namespace game::testing {
namespace {

using fixture::FixtureJournal;
using platform::Boxed;
using platform::ui::WidgetDriver;

class ConnectionTest : public GameStateTest {
protected:
    void SetUp() override {
        GameStateTest::SetUp();
        ASSERT_TRUE(LogIn());
    }
    bool Quits(bool ok) {
        EXPECT_FALSE(game.scene.engine->App().QuitRequested());
        WidgetDriver::Click(ok ? *game.toasts->Dialog_Ok_Btn : *game.toasts->Dialog_Cancel_Btn);
        return game.scene.engine->App().QuitRequested() && !game.DialogShown();
    }
};

TEST_F(ConnectionTest, ALostConnectionShowsItsDialogAndQuits) {
    ASSERT_TRUE(server->CloseSocket("alice"));
    ASSERT_TRUE(game.Until([&] { return game.DialogShown(); }));
    EXPECT_EQ(game.DialogTitle(), "连接中断!");
    EXPECT_EQ(game.DialogText(), "连接中断, 请检查网络, 或是服务器正在维护, 请关注公告");
    EXPECT_TRUE(Quits(true));
}

TEST_F(ConnectionTest, SignOutByNameShowsItsDialogAndQuits) {
    ASSERT_TRUE(server->SignOutAccount("alice", false));
    ASSERT_TRUE(game.Until([&] { return game.DialogShown(); }));
    EXPECT_EQ(game.DialogTitle(), "连结断开!");
    EXPECT_EQ(game.DialogText(), "检测到您的账号在其他地方登录!");
    EXPECT_TRUE(Quits(false));
}

TEST_F(ConnectionTest, SignOutBy314ReplacesTheLossDialogAndQuits) {
    game.global->OnConnectLost();
    ASSERT_EQ(game.DialogTitle(), "连接中断!");
    ASSERT_TRUE(server->SignOutAccount("alice", true));
    ASSERT_TRUE(game.Until([&] { return game.DialogTitle() == "连结断开!"; }));
    EXPECT_TRUE(game.DialogShown());
    EXPECT_EQ(game.DialogTitle(), "连结断开!");
    EXPECT_EQ(game.DialogText(), "检测到您的账号在其他地方登录!");
    EXPECT_TRUE(Quits(true));
}

TEST_F(ConnectionTest, TheFixtureRefusesForgedColumnChangesAndRewritesAForgedSender) {
    // A lock on bob's item, sent through an item record of the client's own making.
    auto foreign = std::make_shared<Ashgrove::EquipData>();
    foreign->SetId(21);
    foreign->SyncIDIslock(1);
    // A level jump: five levels at once, without a reward.
    Global::player()->level_data->SyncLevel_id(Global::player()->level_data->Level_id() + 5);
    ASSERT_TRUE(game.Until([&] { return server->Journal().Of(FixtureJournal::Kind::Column).size() == 2; }));
    for (const auto& change : server->Journal().Of(FixtureJournal::Kind::Column))
        EXPECT_FALSE(change.note.empty());
    EXPECT_EQ(server->World().Snapshot("bob")->equips_data_inbag[21]->Islock(), 0);
    EXPECT_EQ(server->World().Snapshot("alice")->level_data->Level_id(), 4);

    // A chat line under bob's name comes back under alice's.
    struct ChatSink {
        std::vector<std::shared_ptr<ChatInfo>> lines;
        void Chat(std::shared_ptr<ChatInfo> info) { lines.push_back(std::move(info)); }
    };
    static std::once_flag once;
    std::call_once(once, [] {
        auto& module = platform::TypeRegistry::Instance().GetOrAddModule("GameStateTests");
        Net::Share::Rpc chat;
        chat.hash = 287;
        platform::TypeBuilder<ChatSink>::Class(module, "GameStateTests.ChatSink")
            .Method(PLATFORM_MEMBER(ChatSink, Chat))
            .Attribute(chat)
            .Done();
    });
    auto sink = std::make_shared<ChatSink>();
    game.Client().AddRpcHandle(sink);
    auto forged = std::make_shared<ChatInfo>();
    forged->uid = 20002;
    forged->nick = "Bob";
    forged->text = "你好";
    game.Client().SendRT(Net::Share::NetCmd::SceneRT, uint16_t{287}, {Boxed::From(forged)});
    ASSERT_TRUE(game.Until([&] { return !sink->lines.empty(); }));
    EXPECT_EQ(sink->lines[0]->uid, 20001);
    EXPECT_EQ(sink->lines[0]->nick, "Alice");
    EXPECT_EQ(sink->lines[0]->text, "你好");
    EXPECT_EQ(server->Journal().Of(FixtureJournal::Kind::Refused).back().note, "forged sender rewritten");
}

}  // namespace
}  // namespace game::testing
