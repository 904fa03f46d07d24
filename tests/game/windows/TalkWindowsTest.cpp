// The rank list (request 312, rows in the order received, the equipment row), the chat window (sending,
// the relay of 287 with the server's sender, the two templates, cleaning, markup shown literally) and
// the gift-code window (request 307 and its four answers, the reply's prop texts).

#include <gtest/gtest.h>

#include "BossScene.h"
#include "game/data/records/DisplayRecords.h"
#include "game/shell/UIComponent.h"
#include "game/windows/GiftCodeProps.h"
#include "game/windows/UI_CDKEY.h"
#include "game/windows/UI_Chat.h"
#include "game/windows/UI_RankList.h"

namespace game::testing {
namespace {

using platform::Boxed;
using platform::ui::WidgetDriver;
using SrcFramework::Runtime::Component::UIComponent;

// Reads the text as the player would see it, not the raw string. Markup that took effect would be
// missing from the result, so comparing with the typed text proves that it is shown literally.
std::string Label(const platform::SceneObject& row, std::string_view path) {
    return row.FindChild(path)->GetComponent<platform::ui::Text>()->VisibleText();
}

class TalkWindowsTest : public BossTest {
protected:
    // Filters the server's journal of one-way messages by number, so it tells what reached the
    // server and not what the window believes it sent.
    std::vector<fixture::FixtureJournal::Entry> OneWays(uint16_t number) {
        std::vector<fixture::FixtureJournal::Entry> found;
        for (auto& entry : server->Journal().Of(fixture::FixtureJournal::Kind::OneWay))
            if (entry.number == number) found.push_back(entry);
        return found;
    }
    // A line relayed to alice as the server sends it.
    bool Relay(int32_t uid, std::string nick, std::string text) {
        auto info = std::make_shared<ChatInfo>();
        info->uid = uid;
        info->nick = std::move(nick);
        info->text = std::move(text);
        return Push({fixture::Push{{}, 287, {Boxed::From(info)}}});
    }
    // Entries whose object no longer exists are skipped, so the result can be shorter than the
    // window's own list. The pointers are borrowed and must be fetched again after the chat is
    // cleaned or destroyed.
    std::vector<ChatItem*> Lines(UI_Chat& chat) {
        std::vector<ChatItem*> lines;
        for (const auto& line : chat.items)
            if (line) lines.push_back(line.Get());
        return lines;
    }
};

TEST_F(TalkWindowsTest, RankRowsAreNumberedInTheOrderReceived) {
    // The keys 7, 3 and 5 are in neither rising nor falling order, so a list sorted by key would
    // put the rows in another order than the one expected.
    LevelRankMap levels;
    for (const auto& [key, nick, level] :
         {std::tuple{7, "<b>Eve</b>", 90}, {3, "Bob", 80}, {5, "Alice", 70}}) {
        auto row = std::make_shared<LevelRank>();
        row->NickName = nick;
        row->Level = level;
        levels.Add(key, row);
    }
    // Every kind gets the level map: the other two lists read it as no list of theirs.
    server->ScriptReply(312, {Boxed::From(int32_t{0}), Boxed::From(levels)});
    UI_RankList& window = EnterAndOpen<UI_RankList>();
    // Waits for the level list alone; the settle after it gives the replies to the other two
    // requests time to arrive before the lists are checked.
    ASSERT_TRUE(game.Until([&] { return window.levelRankListOri->ChildCount() == 3; }));
    Settle(5);
    std::vector<int32_t> kinds;
    for (auto& call : Calls(312)) kinds.push_back(call.values.at(0).Get<int32_t>());
    // One request for each kind, in this order.
    EXPECT_EQ(kinds, (std::vector<int32_t>{0, 1, 2}));
    const auto rows = window.levelRankListOri->Children();
    const char* nicks[] = {"<b>Eve</b>", "Bob", "Alice"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Label(*rows[i], "序号_Text"), std::to_string(i + 1));
        EXPECT_EQ(Label(*rows[i], "名字_Text"), nicks[i]);  // markup shown as typed
        EXPECT_EQ(Label(*rows[i], "等级_Text"), std::to_string(90 - 10 * static_cast<int>(i)));
    }
    EXPECT_EQ(window.equipRankListOri->ChildCount(), 0u);
    // Reopening shows the same lists without asking again.
    window.CloseUI();
    Open<UI_RankList>();
    Settle(5);
    // Still the three requests of the first opening.
    EXPECT_EQ(Calls(312).size(), 3u);
    EXPECT_EQ(window.levelRankListOri->ChildCount(), 3u);
}

TEST_F(TalkWindowsTest, TheFixturesRankingsFillTheThreeListsAndAnEquipmentRowOpensItsPiece) {
    // The server's record is changed before entering, so the ranking it answers with already
    // contains Alice at 6.
    server->World().Change("alice", [](Ashgrove::UserinfoData& player, fixture::FixtureWorld::Progress&) {
        player.SetTier_num(6);
    });
    UI_RankList& window = EnterAndOpen<UI_RankList>();
    // The three lists are filled by separate replies, so the wait has to cover all of them before
    // any row is read.
    ASSERT_TRUE(game.Until([&] {
        return window.levelRankListOri->ChildCount() == 2 && window.equipRankListOri->ChildCount() == 2 &&
               window.undergroundRankListOri->ChildCount() == 2;
    }));
    const auto tower = window.undergroundRankListOri->Children();
    EXPECT_EQ(Label(*tower[0], "名字_Text"), "Alice");
    EXPECT_EQ(Label(*tower[0], "层数_Text"), "6");
    EXPECT_EQ(Label(*tower[1], "序号_Text"), "2");
    const auto equip = window.equipRankListOri->Children();
    // The second equipment row is expected to be a piece of this configuration; its name is looked
    // up in the tables and not written out here.
    const auto config = Global::tables().TBEquip.GetOrDefault(5001);
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(Label(*equip[1], "武器/武器名字_Text"), config->Name());
    EXPECT_FALSE(Label(*equip[0], "评分_Text").empty());
    ASSERT_TRUE(WidgetDriver::Click(*equip[1]->GetComponent<platform::ui::Button>()));
    ASSERT_TRUE(popup->GetSceneObject().ActiveSelf());
    PopEquipPanel& panel = *popup->PopEquipPanel1;
    // A piece opened from the ranking can only be looked at: all four action buttons are hidden.
    EXPECT_EQ(panel.PanelIndex, 2);
    for (const auto* button : {&panel.Btn_Wear, &panel.Btn_Lock, &panel.Btn_Resolve, &panel.Btn_Compare})
        EXPECT_FALSE((*button)->GetSceneObject().ActiveSelf());
}

TEST_F(TalkWindowsTest, ARankReplyOtherThanZeroLeavesItsListEmpty) {
    // One scripted reply answers all three requests, so the unknown error is logged three times.
    server->ScriptReply(312, {Boxed::From(int32_t{-1})});
    UI_RankList& window = EnterAndOpen<UI_RankList>();
    ASSERT_TRUE(
        game.Until([&] { return game.scene.Console().Count(platform::LogLevel::Info, "未知错误") == 3; }));
    EXPECT_EQ(window.levelRankListOri->ChildCount(), 0u);
}

TEST_F(TalkWindowsTest, ChatLinesComeBackThroughTheServer) {
    UI_Chat& chat = EnterAndOpen<UI_Chat>();
    EXPECT_FALSE(chat.leftItem->GetSceneObject().ActiveSelf());
    EXPECT_FALSE(chat.rightItem->GetSceneObject().ActiveSelf());
    // An empty input sends nothing and shows nothing.
    const size_t toasts = game.Toasts().size();
    ASSERT_TRUE(Click(chat.sendBtn));
    Settle(5);
    // The journal is read after settling, so a message sent late would be seen as well. The hint
    // about the empty input goes to the console and not to a toast.
    EXPECT_TRUE(OneWays(287).empty());
    EXPECT_EQ(game.Toasts().size(), toasts);
    EXPECT_TRUE(game.scene.Console().Contains("请输入信息"));

    // The own line: emptied input, shown only when relayed, on the left.
    ASSERT_TRUE(WidgetDriver::Type(*chat.inputMsg, "你好 <b>all</b>"));
    ASSERT_TRUE(Click(chat.sendBtn));
    EXPECT_EQ(chat.inputMsg->Text(), "");
    // No line is added at the moment of sending. It appears only when the server relays it, which
    // the wait below covers.
    EXPECT_TRUE(chat.items.empty());
    ASSERT_TRUE(game.Until([&] { return chat.items.size() == 1; }));
    ChatItem* own = Lines(chat).at(0);
    // A line is a copy that bears its template's name and shares its parent, so comparing names
    // tells which side it was made for.
    EXPECT_EQ(own->GetSceneObject().Name(), chat.leftItem->GetSceneObject().Name());
    EXPECT_EQ(own->GetSceneObject().Parent(), chat.leftItem->GetSceneObject().Parent());
    EXPECT_TRUE(own->GetSceneObject().ActiveSelf());
    EXPECT_EQ(own->nick->VisibleText(), "Alice");
    EXPECT_EQ(own->text->VisibleText(), "你好 <b>all</b>");
    EXPECT_EQ(chat.leftItem->nick->text, "");  // the template is untouched
    EXPECT_EQ(chat.sc->VerticalPosition(), 0.0f);

    // Another player's line, with markup in both labels, on the right and shown literally.
    ASSERT_TRUE(Relay(20002, "<color=red>Bob</color>", "<size=80>hi</size>"));
    ASSERT_EQ(chat.items.size(), 2u);
    ChatItem* other = Lines(chat).at(1);
    // The sender's uid is not the player's own, so the right template is used.
    EXPECT_EQ(other->GetSceneObject().Name(), chat.rightItem->GetSceneObject().Name());
    EXPECT_EQ(other->nick->VisibleText(), "<color=red>Bob</color>");
    EXPECT_EQ(other->text->VisibleText(), "<size=80>hi</size>");

    // Cleaning, then one new line: only that line.
    ASSERT_TRUE(Click(chat.cleanBtn));
    EXPECT_TRUE(chat.items.empty());
    ASSERT_TRUE(Relay(20002, "Bob", "again"));
    // Lets the cleaned lines leave the scene, so that the count of visible children below does not
    // include them.
    Settle(2);
    ASSERT_EQ(Lines(chat).size(), 1u);
    EXPECT_EQ(Lines(chat)[0]->text->text, "again");
    // Each active child adds 1. Both templates are inactive and the cleaned lines are gone, so
    // only the new line is left to count.
    size_t shown = 0;
    for (auto* child : chat.leftItem->GetSceneObject().Parent()->Children()) shown += child->ActiveSelf();
    EXPECT_EQ(shown, 1u);
}

TEST_F(TalkWindowsTest, AForgedSenderIsRelayedAsTheRealOne) {
    UI_Chat& chat = EnterAndOpen<UI_Chat>();
    // The client claims to be bob.
    Global::player()->SetUid(20002);
    Global::player()->SetNick(std::string("Bob"));
    ASSERT_TRUE(WidgetDriver::Type(*chat.inputMsg, "I am Bob"));
    ASSERT_TRUE(Click(chat.sendBtn));
    ASSERT_TRUE(game.Until([&] { return chat.items.size() == 1; }));
    // The server puts its own name for the sender in place of the claimed one.
    EXPECT_EQ(Lines(chat)[0]->nick->text, "Alice");
    // The client now holds uid 20002 while the relayed line carries Alice's, so her own line
    // counts as another player's and goes to the right.
    EXPECT_EQ(Lines(chat)[0]->GetSceneObject().Name(), chat.rightItem->GetSceneObject().Name());
    EXPECT_EQ(server->Journal().Of(fixture::FixtureJournal::Kind::Refused).back().note,
              "forged sender rewritten");
}

TEST_F(TalkWindowsTest, AClosedChatKeepsCollectingAndADestroyedOneStops) {
    UI_Chat& chat = EnterAndOpen<UI_Chat>();
    ASSERT_TRUE(Click(chat.closeBtn));
    EXPECT_FALSE(chat.GetSceneObject().ActiveSelf());
    // Closing only hides the window; its handler for 287 stays registered and adds the line.
    ASSERT_TRUE(Relay(20002, "Bob", "while closed"));
    EXPECT_EQ(chat.items.size(), 1u);
    // Reopened, it is drawn in front of its siblings.
    Open<UI_Chat>();
    const auto* parent = chat.GetSceneObject().Parent();
    // The last child of a parent is drawn over the ones before it, so reopening must move the
    // window to the end.
    EXPECT_EQ(&parent->Child(parent->ChildCount() - 1), &chat.GetSceneObject());

    // Destroying the window also ends its handling of 287. The message pushed next finds no
    // receiver and is reported as a warning.
    ASSERT_TRUE(UIComponent::DestoryPanel<UI_Chat>());
    Settle(2);
    ASSERT_TRUE(Relay(20002, "Bob", "after"));
    EXPECT_TRUE(game.scene.Console().Count(platform::LogLevel::Warning, "287") >= 1);
}

TEST_F(TalkWindowsTest, GiftCodesAnswerWithTheLocalRowOrTheRepliedProps) {
    UI_CDKEY& window = EnterAndOpen<UI_CDKEY>();
    const auto& player = *Global::player();
    // Types a code, presses the button and returns the toast that answers it. It waits for the
    // number of toasts to grow and not for a certain text, because successive codes can be
    // answered with the same words.
    const auto exchange = [&](const std::string& code) {
        window.cdk_inputfield->SetText(code);
        const size_t toasts = game.Toasts().size();
        EXPECT_TRUE(Click(window.Exchange_Button));
        EXPECT_TRUE(game.Until([&] { return game.Toasts().size() > toasts; })) << code;
        Settle(2);
        return LastToast();
    };
    // An empty code is refused here.
    ASSERT_TRUE(Click(window.Exchange_Button));
    Settle(5);
    EXPECT_EQ(LastToast(), "请输入兑换码");
    // The refusal of an empty code is made by the window, so no request may be recorded.
    EXPECT_TRUE(Calls(307).empty());

    // 0: the props of the local gift row (1055 x100, 1061 x2).
    const int32_t tickets = Held(player, 1055), gems = Held(player, 1061);
    EXPECT_EQ(exchange("WELCOME2026"), "兑换成功");
    EXPECT_EQ(Held(player, 1055), tickets + 100);
    EXPECT_EQ(Held(player, 1061), gems + 2);
    EXPECT_EQ(window.cdk_inputfield->Text(), "WELCOME2026");
    // Only the first use of a code grants anything. The ticket count two lines further on shows
    // that neither refused attempt added to it.
    EXPECT_EQ(exchange("WELCOME2026"), "此兑换码已被使用");
    EXPECT_EQ(exchange("welcome2026"), "此兑换码无效");  // as typed: no case change
    EXPECT_EQ(Held(player, 1055), tickets + 100);
    // 1: the props the reply names.
    EXPECT_EQ(exchange("FIXTURE-PROPS"), "兑换成功");
    // The second grant brings the same amounts again: 100 more tickets make 200, and two more gems
    // make four.
    EXPECT_EQ(Held(player, 1055), tickets + 200);
    EXPECT_EQ(Held(player, 1061), gems + 4);
    // The client's count must agree with the server's record, so the props were granted on both
    // sides.
    EXPECT_EQ(Held(*server->World().Snapshot("alice"), 1055), tickets + 200);

    // A reply element of another form is skipped and logged; the others still count.
    server->ScriptReply(307,
                        {Boxed::From(int32_t{1}),
                         Boxed::From(std::string(R"({"propDic":["1055-7","x-1",5,"1061-","9999-1"]})"))});
    // Of the five elements only 1055-7 counts, taking the tickets from 200 to 207. The texts x-1
    // and 1061- and the bare number 5 give the three warnings; 9999-1 has the right form but names
    // an unknown prop and is logged separately.
    EXPECT_EQ(exchange("ANY"), "兑换成功");
    EXPECT_EQ(Held(player, 1055), tickets + 207);
    EXPECT_EQ(Held(player, 1061), gems + 4);
    EXPECT_GE(game.scene.Console().Count(platform::LogLevel::Warning, "is no prop id-count"), 3u);
    EXPECT_TRUE(game.scene.Console().Contains("prop 9999"));
    // 0 for a code no local row carries adds nothing, logged; an unknown code is logged.
    server->ScriptReply(307, {Boxed::From(int32_t{0})});
    // The toast follows the reply's code alone, so success is announced even though no props are
    // added.
    EXPECT_EQ(exchange("NO-ROW"), "兑换成功");
    EXPECT_EQ(Held(player, 1055), tickets + 207);
    EXPECT_TRUE(game.scene.Console().Contains("no gift row carries"));
    server->ScriptReply(307, {Boxed::From(int32_t{9})});
    // The helper above is not used here, since it waits for a toast and this answer is awaited in
    // the console.
    window.cdk_inputfield->SetText("NINE");
    ASSERT_TRUE(Click(window.Exchange_Button));
    EXPECT_TRUE(game.Until([&] { return game.scene.Console().Contains("未知错误"); }));
}

TEST(GiftCodePropsTest, ParsesTheReplysPropTexts) {
    struct Case {
        const char* json;
        GiftCodeProps::Entries expected;
    };
    // An entry needs digits, one dash and digits, with no sign or space; a count of 0 is kept.
    // Numbers beyond 32 bits are dropped and not cut down: 4294967297 is 2 to the power of 32 plus
    // 1 and would otherwise pass as 1. A text that is not an object with a list under propDic
    // gives no entries.
    const Case cases[] = {
        {R"({"propDic":["1055-100","1061-2"]})", {{1055, 100}, {1061, 2}}},
        {R"({"propDic":["1055-100","-1","1-2-3","1055- 1","+1-1","1--1"," 1-1","2-0"]})",
         {{1055, 100}, {2, 0}}},
        {R"({"propDic":["99999999999-1","1-4294967297"]})", {}},
        {R"({"propDic":"1055-1"})", {}},
        {R"({"other":[]})", {}},
        {R"(["1055-1"])", {}},
        {"not json", {}},
        {"", {}},
    };
    platform::ScopedConsoleCapture capture;
    for (const Case& c : cases) EXPECT_EQ(GiftCodeProps::Parse(c.json), c.expected) << c.json;
}

}  // namespace
}  // namespace game::testing
