// The play-script reader: every action with its operands, and the errors it stops at with their line.

#include <gtest/gtest.h>

#include <string>

#include "apps/game_client/PlayScript.h"

namespace game_client {
namespace {

using Kind = PlayAction::Kind;

// One script line and the fields the parsed action must carry. An operand that the action does not
// take is expected as an empty string or 0, so a value landing in the wrong field fails the
// comparison.
struct ReadCase {
    const char* line;
    Kind kind;
    const char* target;
    const char* text;
    double number;
};

TEST(PlayScriptTest, ReadsEveryActionWithItsOperands) {
    // These rows pin down where operands end. Spaces and tabs around words are dropped, but
    // trailing text runs to the end of the line, so "小明 二号" keeps its inner space. A number counts
    // as the time limit only directly after "until": in "until 90 text 2 wins" 90 is the limit and
    // "2 wins" is the text. Text may be missing for "type".
    const ReadCase cases[] = {
        {"click UI_Login/Btn_Login", Kind::Click, "UI_Login/Btn_Login", "", 0},
        {"  toggle\tUI_Setting/Pages/Page_Game/Repeat_Toggle  ", Kind::Toggle,
         "UI_Setting/Pages/Page_Game/Repeat_Toggle", "", 0},
        {"type UI_Nick/inputNick 小明 二号", Kind::Type, "UI_Nick/inputNick", "小明 二号", 0},
        {"type UI_Nick/inputNick", Kind::Type, "UI_Nick/inputNick", "", 0},
        {"slide UI_Setting/bgm_slider -2.5", Kind::Slide, "UI_Setting/bgm_slider", "", -2.5},
        {"select UI_Setting/FPS_DropDown 2", Kind::Select, "UI_Setting/FPS_DropDown", "", 2},
        {"wait 1.5", Kind::Wait, "", "", 1.5},
        {"until window UI_Main", Kind::UntilWindow, "UI_Main", "", kDefaultUntilSeconds},
        {"until 5 window UI_Main", Kind::UntilWindow, "UI_Main", "", 5},
        {"until text 本局造成伤害", Kind::UntilText, "", "本局造成伤害", kDefaultUntilSeconds},
        {"until 90 text 2 wins", Kind::UntilText, "", "2 wins", 90},
        {"print", Kind::Print, "", "", 0},
        {"print UI_Main", Kind::Print, "UI_Main", "", 0},
        {"expect UI_Main/Header/CoinTmp 120,000", Kind::Expect, "UI_Main/Header/CoinTmp", "120,000", 0},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.line);
        const auto script = PlayScript::Parse(std::string("# a comment\n\n") + c.line + "\r\n");
        ASSERT_TRUE(script);
        ASSERT_EQ(script->actions.size(), 1u);
        const PlayAction& action = script->actions[0];
        EXPECT_EQ(action.kind, c.kind);
        EXPECT_EQ(action.line, 3u);
        EXPECT_EQ(action.target, c.target);
        EXPECT_EQ(action.text, c.text);
        EXPECT_DOUBLE_EQ(action.number, c.number);
        // What the report prints reads back as the same action.
        const auto again = PlayScript::Parse(Describe(action));
        ASSERT_TRUE(again);
        EXPECT_EQ(again->actions[0].kind, c.kind);
        EXPECT_EQ(again->actions[0].target, c.target);
        EXPECT_EQ(again->actions[0].text, c.text);
    }
}

TEST(PlayScriptTest, StopsAtTheFirstBadLineAndNamesIt) {
    // Each message is matched as a substring, so the full error may say more. Several rows sit
    // next to a valid form: "nan" is a floating-point value in many parsers but is refused here,
    // and 1.5 is a number but not a whole option index.
    const std::pair<const char*, const char*> cases[] = {
        {"jump UI_Main", "unknown action 'jump'"},
        {"click", "missing widget path"},
        {"click UI_Main/A UI_Main/B", "unexpected 'UI_Main/B'"},
        {"slide UI_Setting/bgm_slider loud", "value must be a number"},
        {"slide UI_Setting/bgm_slider nan", "value must be a number"},
        {"select UI_Setting/FPS_DropDown 1.5", "option index must be whole"},
        {"select UI_Setting/FPS_DropDown -1", "option index must be a number from 0"},
        {"wait", "missing seconds"},
        {"wait 1e9", "seconds must be a number from 0 to 86400"},
        {"until", "missing 'window' or 'text'"},
        {"until 5 door UI_Main", "until waits for 'window' or 'text', not 'door'"},
        {"until text", "missing text"},
        {"until window", "missing window name"},
        {"print UI_Main UI_Bag", "unexpected 'UI_Bag'"},
        {"expect", "missing widget path"},
    };
    for (const auto& [line, message] : cases) {
        SCOPED_TRACE(line);
        PlayScriptError error;
        // The good first line shows that the reported number is a position in the script, and the
        // line after the bad one must not alter the error.
        EXPECT_FALSE(PlayScript::Parse(std::string("wait 1\n") + line + "\nclick later", &error));
        EXPECT_EQ(error.line, 2u);
        EXPECT_NE(error.message.find(message), std::string::npos) << error.message;
    }
}

TEST(PlayScriptTest, AnEmptyScriptHasNoActionsAndAHugeOneIsRefusedWhole) {
    const auto empty = PlayScript::Parse("\n# nothing\n   \n");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->actions.empty());
    PlayScriptError error;
    EXPECT_FALSE(PlayScript::Parse(std::string(kMaxScriptBytes + 1, '#'), &error));
    EXPECT_EQ(error.line, 0u);
}

}  // namespace
}  // namespace game_client
