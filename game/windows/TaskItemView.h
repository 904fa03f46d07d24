#pragma once

#include <string_view>

#include "game/data/config/rows/Task.h"
#include "game/shell/ui/RewardItemView.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace game {

// One task of the task window: its text, a reward cell each for coins and diamonds (always, also for
// 0) and one per rewarded prop, the claim button while the task waits to be claimed and the claimed
// mark once it is. A copy of the window's cell template: on creation it links its widgets by their
// names under its own object. Main thread only.
class TaskItemView final : public platform::Component {
public:
    static constexpr std::string_view kFullTypeName = "TaskItemView";

    platform::Handle<platform::ui::Text> desc_Text;
    platform::Handle<platform::ui::Button> accomplish_Button;
    // The reward cell template: an object carrying a RewardItemView, with the children "icon" (image)
    // and "number_Text" (text label).
    platform::Handle<RewardItemView> rewardItemPrefab;
    platform::Handle<platform::SceneObject> rewardList_trans;
    platform::Handle<platform::SceneObject> CompletedGO;

    void SetData(const cfg::Task& taskConfig);

protected:
    void OnCreate() override;

private:
    // A copy of the reward template under the reward list, linked to its own widgets.
    RewardItemView& AddReward();
};

}  // namespace game
