/*
 * Draws one role into a cell and turns a click into opening the role window. SetData finds the
 * widgets first, then sets the icon, looks up the rank in the player's records and rebinds the
 * button. The click handler passes the cell itself, so the window works from the cell's current
 * role.
 */
#include "game/windows/RoleItemView.h"

#include <fmt/format.h>

#include "game/shell/Global.h"
#include "game/shell/UIComponent.h"
#include "game/shell/battle/RoleEntityData.h"
#include "game/shell/ui/WindowArgs.h"
#include "game/windows/RoleDrawing.h"
#include "game/windows/UI_RoleInfo.h"
#include "platform/engine/Console.h"
#include "platform/engine/SceneObject.h"

namespace game {

using SrcFramework::Runtime::Component::UIComponent;

namespace {

template <class W>
platform::Handle<W> ChildWidget(const platform::SceneObject& root, std::string_view path) {
    // A missing child gives an empty handle, which the callers test before use.
    platform::SceneObject* child = root.FindChild(path);
    return child != nullptr ? platform::Handle<W>(child->GetComponent<W>()) : platform::Handle<W>();
}

}  // namespace

void RoleItemView::LinkWidgets() {
    const platform::SceneObject& root = GetSceneObject();
    role_Icon = ChildWidget<platform::ui::Image>(root, "role_Icon");
    ClickBtn = ChildWidget<platform::ui::Button>(root, "ClickBtn");
    // LinkWidgets runs on every SetData; without clearing, the list would grow by a full set of
    // stars each time.
    rankImgs.clear();
    if (platform::SceneObject* stars = root.FindChild("rankImgs"))
        for (platform::SceneObject* star : stars->Children())
            rankImgs.emplace_back(star->GetComponent<platform::ui::Image>());
}

void RoleItemView::SetData(std::shared_ptr<SrcFramework::RoleEntityData> value) {
    LinkWidgets();
    data = std::move(value);
    if (data == nullptr) return;
    if (platform::ui::Image* icon = role_Icon.Get()) icon->sprite = data->Icon;
    // Rank stays 0 when there is no player or no record for the role, so every star is drawn
    // unlit.
    int32_t rank = 0;
    std::shared_ptr<Ashgrove::RoleData> role;
    if (Global::player() != nullptr && Global::player()->roles_data.TryGetValue(data->EntityId, role) && role)
        rank = role->Rank();
    else
        platform::Console::LogWarning(fmt::format("角色 {0} 不属于玩家, 不显示星级", data->EntityId));
    UpdateRankImgs(rank);
    // The token belongs to the button bound last time, and LinkWidgets may have replaced ClickBtn
    // since. The old listener must go before boundButton_ and the token are overwritten.
    if (platform::ui::Button* previous = boundButton_.Get()) previous->onClick.RemoveListener(clickToken_);
    boundButton_ = ClickBtn;
    // The listener holds a handle rather than a bare pointer, so a click does nothing once the
    // handle no longer yields the cell.
    if (platform::ui::Button* button = ClickBtn.Get())
        clickToken_ = button->onClick.AddListener([self = platform::Handle<RoleItemView>(this)] {
            if (RoleItemView* cell = self.Get()) cell->ClickBtnClick();
        });
}

void RoleItemView::UpdateRankImgs(int32_t rank) {
    RoleDrawing::DrawStars(rankImgs, rank);
}

void RoleItemView::ClickBtnClick() {
    auto arg = std::make_shared<UIRoleInfoArg>();
    arg->target = this;
    UIComponent::OpenUI<UI_RoleInfo>(SrcFramework::UI::UILayerType::Middle, {}, std::move(arg));
}

}  // namespace game
