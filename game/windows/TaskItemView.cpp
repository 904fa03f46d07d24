/*
 * Draws one task as a cell: its description, its rewards, and either the claim button or the
 * completed mark, depending on the player's record. SetData removes the old reward cells and
 * builds new ones through AddReward, so a cell can be redrawn for another task. OnCreate must have
 * linked the widgets before that, and the reward template must be set, because AddReward throws
 * without it.
 */
#include "game/windows/TaskItemView.h"

#include <string>

#include "game/data/records/UserinfoData.h"
#include "game/shell/Global.h"
#include "game/shell/TaskManager.h"
#include "game/windows/CellLinks.h"
#include "platform/engine/Engine.h"
#include "platform/runtime/Exceptions.h"
#include "platform/ui/Image.h"

namespace game {
namespace {

// The two task states that show something. Any other state, including the -1 of a task without a
// record, shows neither the button nor the mark.
constexpr int32_t kClaimable = 1;
constexpr int32_t kClaimed = 2;

void DestroyChildren(platform::SceneObject& parent) {
    for (platform::SceneObject* child : parent.Children()) platform::Engine::Current().Destroy(*child);
}

}  // namespace

void TaskItemView::OnCreate() {
    platform::SceneObject& self = GetSceneObject();
    desc_Text = ChildWidget<platform::ui::Text>(self, "desc_Text");
    accomplish_Button = ChildWidget<platform::ui::Button>(self, "accomplish_Button");
    rewardList_trans = ChildObject(self, "rewardList_trans");
    CompletedGO = ChildObject(self, "CompletedGO");
}

RewardItemView& TaskItemView::AddReward() {
    if (!rewardItemPrefab || !rewardList_trans)
        throw platform::InvalidOperationException("The task cell has no reward cell template");
    platform::SceneObject& copy =
        platform::Engine::Current().Instantiate(rewardItemPrefab->GetSceneObject(), rewardList_trans.Get());
    // Activated explicitly, so the template itself may be kept inactive.
    copy.SetActive(true);
    auto* view = copy.GetComponent<RewardItemView>();
    if (view == nullptr) throw platform::InvalidOperationException("The reward cell template has no view");
    // Linked on the copy by child name, so that each reward cell draws into its own widgets.
    view->icon = ChildWidget<platform::ui::Image>(copy, "icon");
    view->number_Text = ChildWidget<platform::ui::Text>(copy, "number_Text");
    return *view;
}

void TaskItemView::SetData(const cfg::Task& taskConfig) {
    if (desc_Text) desc_Text->text = taskConfig.Desc();
    if (rewardList_trans) DestroyChildren(*rewardList_trans);
    const Global::Sprites& currencies = Global::I()->CurrencyIcons;
    // Pairs an index into the currency icons with its amount. Both cells are added even for zero:
    // 100 coins and no diamonds give "100" and "0". An index beyond the icon list leaves the cell
    // without a sprite.
    const std::pair<size_t, int64_t> currencyRewards[] = {{0, taskConfig.Coin()}, {1, taskConfig.Diamond()}};
    for (const auto& [icon, amount] : currencyRewards) {
        RewardItemView& cell = AddReward();
        if (cell.icon) cell.icon->sprite = icon < currencies.size() ? currencies[icon] : nullptr;
        if (cell.number_Text) cell.number_Text->text = std::to_string(amount);
    }
    for (const auto& entry : taskConfig.PropsDic()) AddReward().SetData(entry.Key, entry.Value);

    int32_t state = -1;
    std::shared_ptr<Ashgrove::TaskData> task;
    if (const auto& player = Global::player();
        player != nullptr && player->task_data.TryGetValue(taskConfig.ID(), task) && task != nullptr)
        state = task->State();
    if (accomplish_Button) accomplish_Button->GetSceneObject().SetActive(state == kClaimable);
    if (CompletedGO) CompletedGO->SetActive(state == kClaimed);
    if (accomplish_Button) {
        // Clears the claim of the task drawn before; otherwise one click would ask for both
        // rewards.
        accomplish_Button->onClick.RemoveAllListeners();
        // The id is copied out so that the listener does not hold on to the taskConfig reference.
        const int32_t id = taskConfig.ID();
        accomplish_Button->onClick.AddListener([id] { TaskManager::I()->GetTaskReward(id); });
    }
}

}  // namespace game
