/*
 * Shows the stars of the role selected in the role window and raises them by a server request. The
 * page stores no role: drawing and clicking both ask the open UI_RoleInfo and stop when it has
 * none. A click checks the top rank and the fragments locally before UpdateRankInfo sends the
 * request. Only reply 0 changes the local record, and the views that show the role are redrawn
 * after that.
 */
#include "game/windows/StarLevelUpPanel.h"

#include <fmt/format.h>

#include "game/data/config/Tables.h"
#include "game/data/records/UserinfoData.h"
#include "game/shell/Global.h"
#include "game/shell/PopMessageMananger.h"
#include "game/shell/Requests.h"
#include "game/shell/UIComponent.h"
#include "game/shell/battle/RoleEntityData.h"
#include "game/windows/RoleDrawing.h"
#include "game/windows/RoleGridMgr.h"
#include "game/windows/UI_RoleInfo.h"
#include "game/windows/UI_RoleList.h"
#include "platform/engine/Console.h"

namespace game {

using SrcFramework::Runtime::Component::UIComponent;

namespace {

constexpr const char* kAtTop = "角色星级星级已达上限!";

void Toast(const std::string& text) {
    PopMessageMananger::I()->ShowTextMsg(text);
}

// The star row for the next star of a role with `rank` stars; null at the top.
std::shared_ptr<const cfg::StarUP> NextStar(int32_t rank) {
    const auto& stars = Global::tables().TBStarUP;
    // The current rank serves as the key of the next star's row. With five rows, ranks 0 to 4 are
    // looked up, while rank 5 is the top and gives null without touching the table.
    if (rank < 0 || rank >= static_cast<int32_t>(stars.DataList().size())) return nullptr;
    return stars.GetOrDefault(rank);
}

}  // namespace

void StarLevelUpPanel::OnCreate() {
    // The listener goes through a handle, so a click that finds the page gone does nothing.
    platform::Handle<StarLevelUpPanel> self(this);
    if (StarUPButton)
        StarUPButton->onClick.AddListener([self] {
            if (StarLevelUpPanel* page = self.Get()) page->OnStarUPClick();
        });
}

void StarLevelUpPanel::ReflashUI() {
    UI_RoleInfo* window = UIComponent::GetPanel<UI_RoleInfo>();
    const auto asset = window != nullptr ? window->RoleAsset() : nullptr;
    const auto role = window != nullptr ? window->RoleRecord() : nullptr;
    if (asset == nullptr || role == nullptr) return;
    RoleDrawing::DrawStars(RankImgs, role->Rank());
    if (RoleFragmentImg) RoleFragmentImg->sprite = asset->Icon;
    const auto next = NextStar(role->Rank());
    if (StarUPInfoText)
        StarUPInfoText->text =
            next != nullptr ? fmt::format("下一星需要角色碎片数量:{0}", next->NeedFragment()) : kAtTop;
    window->RefreshRoleUI(true);
}

void StarLevelUpPanel::OnStarUPClick() {
    UI_RoleInfo* window = UIComponent::GetPanel<UI_RoleInfo>();
    const auto asset = window != nullptr ? window->RoleAsset() : nullptr;
    const auto role = window != nullptr ? window->RoleRecord() : nullptr;
    if (asset == nullptr || role == nullptr) return;
    const auto next = NextStar(role->Rank());
    if (next == nullptr) {
        Toast(kAtTop);
        return;
    }
    // A role's fragments are held as a prop under the role's own EntityId, which is why one id
    // serves both for this check and for the request.
    if (Global::player()->isPropEnough(asset->EntityId, next->NeedFragment()))
        UpdateRankInfo(asset->EntityId, next->NeedFragment()).Forget();
    else
        Toast("角色碎片不足!");
}

platform::Task<> StarLevelUpPanel::UpdateRankInfo(int32_t rid, int32_t NeedFragment) {
    // Taken before the wait, since the page may be gone when the reply arrives. Nothing after the
    // co_await touches `this` directly.
    platform::Handle<StarLevelUpPanel> self(this);
    RequestPars pars{platform::Boxed::From(rid)};
    auto reply = co_await Request(ProtoType::StarLevelUp, std::move(pars));
    // Without a reply nothing changes locally; the fragments and the rank stay as they were.
    if (!reply) {
        platform::Console::LogError("超时");
        co_return;
    }
    switch (reply->AsInt()) {
        case 0: {
            const auto& player = Global::player();
            std::shared_ptr<Ashgrove::RoleData> role;
            // The role is looked up only now, after the wait. If it is missing, the coroutine ends
            // before any fragment is removed.
            if (player == nullptr || !player->roles_data.TryGetValue(rid, role) || role == nullptr) co_return;
            // A role with 2 stars and a need of 40 loses 40 fragments and gets rank 3. Both
            // changes come before the redraws, which would otherwise show the old values.
            player->RemoveProp(rid, NeedFragment);
            role->SetRank(static_cast<int16_t>(role->Rank() + 1));
            Toast("角色升星成功");
            if (StarLevelUpPanel* page = self.Get()) page->ReflashUI();
            // Also covers a page that went away during the wait, when the line above does nothing
            // but the role window may still be open.
            if (UI_RoleInfo* window = UIComponent::GetPanel<UI_RoleInfo>()) window->RefreshRoleUI(true);
            if (RoleGridMgr* grid = RoleGridMgr::I()) grid->RefreshShownRoles();
            if (UI_RoleList* list = UIComponent::GetPanel<UI_RoleList>()) list->RefreshRoleGrid();
            co_return;
        }
        case -3:
            Toast("物品数量不足");
            co_return;
        case -2:
            Toast("角色星级已达上限");
            co_return;
        case -1:
            Toast("角色不存在");
            co_return;
        // Other codes end without a message and without a change to the record.
        default:
            co_return;
    }
}

}  // namespace game
