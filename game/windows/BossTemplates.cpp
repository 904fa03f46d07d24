/*
 * Builds the object trees used as templates for the boss, tower, rank list, chat and gift-code
 * windows. RegisterBossTemplates hands over one build function per window; each adds the window
 * component to the root, creates the named children and stores the window's own parts in that
 * component's handles. Widgets inside copied cells are often created by name only, so those names
 * must match the lookups the cell components make.
 */
#include "game/windows/BossTemplates.h"

#include <functional>
#include <string>

#include "game/data/records/DisplayRecords.h"
#include "game/shell/ShellTypeName.h"
#include "game/windows/BoosItemView.h"
#include "game/windows/SweepView.h"
#include "game/windows/TemplateParts.h"
#include "game/windows/UI_Boos.h"
#include "game/windows/UI_CDKEY.h"
#include "game/windows/UI_Chat.h"
#include "game/windows/UI_RankList.h"
#include "game/windows/UI_Underground.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/ScrollGrid.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace game {
namespace {

using platform::SceneObject;
namespace ui = platform::ui;

using parts::Child;
using parts::Register;
using parts::Widget;

// A label that shows another player's text (or the player's own) exactly as typed.
ui::Text& PlainText(SceneObject& parent, std::string name) {
    auto& label = Widget<ui::Text>(parent, std::move(name));
    // With rich text off, markup typed by a player appears as plain characters instead of styling
    // the label.
    label.richText = false;
    return label;
}

// An inactive child that windows copy.
SceneObject& Prototype(SceneObject& parent, std::string name) {
    SceneObject& object = Child(parent, std::move(name));
    // Inactive, so the original stays out of view while it hangs under the window.
    object.SetActive(false);
    return object;
}

void BuildSweep(SceneObject& parent) {
    auto& sweep = Child(parent, "SweepView").AddComponent<SweepView>();
    SceneObject& root = sweep.GetSceneObject();
    auto& slider = Widget<ui::Slider>(root, "ConsumeSweepSlider");
    // With both limits at 0 the slider can hold nothing but 0 until its range is changed; whole
    // numbers keep fractions out of its value.
    slider.SetMinValue(0);
    slider.SetMaxValue(0);
    slider.SetWholeNumbers(true);
    sweep.ConsumeSweepSlider = slider;
    sweep.SweepButton = Widget<ui::Button>(root, "SweepButton");
    sweep._add100Button = Widget<ui::Button>(root, "_add100Button");
    sweep._subtract100Button = Widget<ui::Button>(root, "_subtract100Button");
    sweep.ConsumeSweepText = Widget<ui::Text>(root, "ConsumeSweepText");
    sweep.ConsumeSweepNumText = Widget<ui::Text>(root, "ConsumeSweepNumText");
}

void BuildBoos(SceneObject& root) {
    auto& w = root.AddComponent<UI_Boos>();
    auto& grid = Widget<ui::ScrollGrid>(root, "BoosList");
    SceneObject& cell = Child(root, std::string(UI_Boos::kItemTemplate));
    // No handles are set on the cell here: BoosItemView::Bind looks up the four children below by
    // name, so renaming one leaves that part of the cell unlinked and blank.
    cell.AddComponent<BoosItemView>();
    Widget<ui::Image>(cell, "BoosIcon");
    Widget<ui::Text>(cell, "NameText");
    Widget<ui::Text>(cell, "LevelText");
    Widget<ui::Button>(cell, "SelectBtn");
    // Added after its children, so the template the grid receives is complete.
    grid.AddItemTemplate(cell);
    w.BoosList = grid;
    w.RewardOri = Child(root, "RewardOri");
    SceneObject& reward = Prototype(root, "RewardPrefab");
    // The image sits on the reward cell itself because BoosRewardItemView::Bind looks there and
    // not among the children.
    reward.AddComponent<ui::Image>();
    w.RewardPrefab = reward.AddComponent<BoosRewardItemView>();
    // This is the window's own image; the cell has a child of the same name under a different
    // parent.
    w.BoosIcon = Widget<ui::Image>(root, "BoosIcon");
    w.ReqPropIcon = Widget<ui::Image>(root, "ReqPropIcon");
    auto& material = Widget<ui::Text>(root, "ReqPropText");
    material.text = "入场材料";
    w.ReqPropText = material;
    w.ChallengeBtn = Widget<ui::Button>(root, "ChallengeBtn");
    BuildSweep(root);
}

void BuildUnderground(SceneObject& root) {
    auto& w = root.AddComponent<UI_Underground>();
    w.TierOri = Child(root, "TierOri");
    SceneObject& tier = Prototype(root, "TierPrefab");
    // The tier's two labels and button are created by name only; the window keeps a handle to the
    // TierItem and none to its widgets.
    w.TierPrefab = tier.AddComponent<TierItem>();
    Widget<ui::Text>(tier, "LockText");
    Widget<ui::Text>(tier, "NameText");
    Widget<ui::Button>(tier, "ClickBtn");
}

// A rank row: position and nickname, then the kind's own labels.
SceneObject& RankRow(SceneObject& parent, std::string name) {
    // Returns the row so that each list can add its own labels after the two shared ones. The
    // nickname goes through PlainText because players choose it, while the position label is an
    // ordinary one.
    SceneObject& row = Prototype(parent, std::move(name));
    Widget<ui::Text>(row, "序号_Text");
    PlainText(row, "名字_Text");
    return row;
}

// Each of the three lists follows one pattern: a parent object for the rows and an inactive row to
// copy, both stored in the window.
void BuildRankList(SceneObject& root) {
    auto& w = root.AddComponent<UI_RankList>();
    w.levelRankListOri = Child(root, "levelRankListOri");
    SceneObject& level = RankRow(root, "levelRankItem");
    Widget<ui::Text>(level, "等级_Text");
    w.levelRankItem = level;
    w.equipRankListOri = Child(root, "equipRankListOri");
    SceneObject& equip = RankRow(root, "equipRankItem");
    // Unlike the other two rows, this one has a button on the row object itself and a nested
    // weapon object, so the weapon's widgets are reached by a path such as "武器/武器图标".
    equip.AddComponent<ui::Button>();
    SceneObject& weapon = Child(equip, "武器");
    Widget<ui::Image>(weapon, "武器图标");
    Widget<ui::Text>(weapon, "武器名字_Text");
    Widget<ui::Text>(equip, "评分_Text");
    w.equipRankItem = equip;
    w.undergroundRankListOri = Child(root, "undergroundRankListOri");
    SceneObject& tower = RankRow(root, "undergroundRankItem");
    Widget<ui::Text>(tower, "层数_Text");
    w.undergroundRankItem = tower;
}

ChatItem& ChatLine(SceneObject& parent, std::string name) {
    auto& line = Child(parent, std::move(name)).AddComponent<ChatItem>();
    SceneObject& root = line.GetSceneObject();
    // The child names come from UI_Chat's constants, which keeps their spelling in one place.
    // Nickname and message are both typed by players, so neither label interprets markup.
    line.icon = Widget<ui::Image>(root, std::string(UI_Chat::kIconLabel));
    line.nick = PlainText(root, std::string(UI_Chat::kNickLabel));
    line.text = PlainText(root, std::string(UI_Chat::kTextLabel));
    return line;
}

void BuildChat(SceneObject& root) {
    auto& w = root.AddComponent<UI_Chat>();
    auto& view = Widget<ui::ScrollView>(root, "sc");
    // Both lines go under Content inside the scroll view, while the input field and the buttons
    // hang from the window root.
    SceneObject& content = Child(view.GetSceneObject(), "Content");
    w.leftItem = ChatLine(content, "leftItem");
    w.rightItem = ChatLine(content, "rightItem");
    w.sc = view;
    w.inputMsg = Widget<ui::InputField>(root, "inputMsg");
    w.sendBtn = Widget<ui::Button>(root, "sendBtn");
    w.cleanBtn = Widget<ui::Button>(root, "cleanBtn");
    w.closeBtn = Widget<ui::Button>(root, "closeBtn");
}

void BuildCdkey(SceneObject& root) {
    auto& w = root.AddComponent<UI_CDKEY>();
    w.cdk_inputfield = Widget<ui::InputField>(root, "cdk_inputfield");
    w.Exchange_Button = Widget<ui::Button>(root, "Exchange_Button");
}

}  // namespace

void RegisterBossTemplates(platform::Resources& resources) {
    // The record types and the chat's RPC table are registered before the windows, so they are in
    // place by the time a window can be created from these templates.
    RegisterDisplayRecordTypes();
    UI_Chat::RegisterRpcTable();
    Register<UI_Boos>(resources, BuildBoos);
    Register<UI_Underground>(resources, BuildUnderground);
    Register<UI_RankList>(resources, BuildRankList);
    Register<UI_Chat>(resources, BuildChat);
    Register<UI_CDKEY>(resources, BuildCdkey);
}

}  // namespace game
