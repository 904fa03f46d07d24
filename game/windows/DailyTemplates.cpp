/*
 * Builds the templates of the sign-in, task and offline windows and registers one build function
 * for each. A builder first adds the window component to the root, then creates the named children
 * and links the window's own parts to its fields. The widgets inside the task and reward cells get
 * a name but no handle.
 */
#include "game/windows/DailyTemplates.h"

#include <string>
#include <utility>

#include "game/windows/TemplateParts.h"
#include "game/windows/UI_Offline.h"
#include "game/windows/UI_Sign.h"
#include "game/windows/UI_Task.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace game {
namespace {

using parts::Child;
using parts::Widget;
using platform::SceneObject;
namespace ui = platform::ui;

// The marks of one sign-in cycle.
constexpr int kSignMarks = 7;

void BuildSign(SceneObject& root) {
    auto& w = root.AddComponent<UI_Sign>();
    SceneObject& marks = Child(root, "SignList");
    // Pushed in order, so SignList[0] is "Day0" and SignList[6] is "Day6".
    for (int i = 0; i < kSignMarks; ++i) w.SignList.push_back(Child(marks, "Day" + std::to_string(i)));
    auto& button = Widget<ui::Button>(root, "SignBtn");
    Widget<ui::Text>(button.GetSceneObject(), "Caption");
    w.SignBtn = button;
}

// The reward cell of a task: an icon and its count.
RewardItemView& BuildRewardCell(SceneObject& parent) {
    SceneObject& cell = Child(parent, "RewardItem");
    cell.SetActive(false);
    auto& view = cell.AddComponent<RewardItemView>();
    Widget<ui::Image>(cell, "icon");
    Widget<ui::Text>(cell, "number_Text");
    return view;
}

void BuildTask(SceneObject& root) {
    auto& w = root.AddComponent<UI_Task>();
    w.EveryOri = Child(root, "EveryOri");
    w.MainOri = Child(root, "MainOri");
    SceneObject& templates = Child(root, "Templates");
    // One inactive holder keeps the task cell out of view although that cell is not switched off
    // itself.
    templates.SetActive(false);
    SceneObject& cell = Child(templates, "TaskItem");
    auto& view = cell.AddComponent<TaskItemView>();
    Widget<ui::Text>(cell, "desc_Text");
    Widget<ui::Button>(cell, "accomplish_Button");
    Child(cell, "rewardList_trans");
    Child(cell, "CompletedGO").SetActive(false);
    // The reward cell is a sibling of the task cell and not its child, so copying a task does not
    // copy a reward cell along with it.
    view.rewardItemPrefab = BuildRewardCell(templates);
    w.TaskPrefab = view;
}

void BuildOffline(SceneObject& root) {
    auto& w = root.AddComponent<UI_Offline>();
    // Pairs each label field of the window with its child's name, so one loop creates and links
    // them all and a field cannot drift from its name.
    const std::pair<UI_Offline::TextRef*, const char*> labels[] = {
        {&w.AccumulateTime_text, "AccumulateTime_text"},
        {&w.Battle_Level_Text, "Battle_Level_Text"},
        {&w.CoinProductSpeed_Text, "CoinProductSpeed_Text"},
        {&w.DiamondSpeed_Text, "DiamondSpeed_Text"},
        {&w.ExpballProductSpeed_Text, "ExpballProductSpeed_Text"},
        {&w.BreakProductSpeed_Text, "BreakProductSpeed_Text"},
    };
    for (const auto& [field, name] : labels) *field = Widget<ui::Text>(root, name);
    w.Receive_button = Widget<ui::Button>(root, "Receive_button");
    w.Ads_Receive_button = Widget<ui::Button>(root, "Ads_Receive_button");
}

}  // namespace

void RegisterDailyTemplates(platform::Resources& resources) {
    parts::Register<UI_Sign>(resources, BuildSign);
    parts::Register<UI_Task>(resources, BuildTask);
    parts::Register<UI_Offline>(resources, BuildOffline);
}

}  // namespace game
