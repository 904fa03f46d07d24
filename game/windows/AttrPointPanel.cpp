/*
 * Shows the attribute points of the role displayed in the role window, and spends or resets them
 * through server requests. The page stores no role: each action asks the window for it again. A
 * point button goes through CheckPointEnough to UpdateRolePointInfo, which changes the local
 * record only after the server answers 0 and then redraws the page and the window.
 */
#include "game/windows/AttrPointPanel.h"

#include <fmt/format.h>

#include "game/data/records/UserinfoData.h"
#include "game/shell/Global.h"
#include "game/shell/PopMessageMananger.h"
#include "game/shell/Requests.h"
#include "game/shell/TsRequest.h"
#include "game/shell/UIComponent.h"
#include "game/shell/battle/RoleEntityData.h"
#include "game/windows/UI_RoleInfo.h"
#include "platform/engine/Console.h"

namespace game {

using SrcFramework::Runtime::Component::UIComponent;

namespace {

constexpr const char* kNoPoints = "天赋点不足";

// The result can be null, so callers test it before asking for the role.
UI_RoleInfo* Window() {
    return UIComponent::GetPanel<UI_RoleInfo>();
}

}  // namespace

void AttrPointPanel::OnCreate() {
    // The listeners hold this handle instead of a bare pointer, so a click that arrives after the
    // page is gone does nothing.
    platform::Handle<AttrPointPanel> self(this);
    const auto bind = [&](const platform::Handle<platform::ui::Button>& button,
                          void (AttrPointPanel::*action)()) {
        if (platform::ui::Button* widget = button.Get())
            widget->onClick.AddListener([self, action] {
                if (AttrPointPanel* page = self.Get()) (page->*action)();
            });
    };
    bind(strengthBtn, &AttrPointPanel::AddStrengthPoint);
    bind(enduranceBtn, &AttrPointPanel::AddEndurancePoint);
    bind(luckBtn, &AttrPointPanel::AddLuckPoint);
    bind(Btn_ResetRolePoint, &AttrPointPanel::ResetPoints);
}

void AttrPointPanel::RefreshUI() {
    UI_RoleInfo* window = Window();
    const auto role = window != nullptr ? window->RoleRecord() : nullptr;
    if (role == nullptr) return;
    if (strengthTmp) strengthTmp->text = fmt::format("力量:{0}", role->Strength());
    if (enduranceTmp) enduranceTmp->text = fmt::format("耐力:{0}", role->Endurance());
    if (luckTmp) luckTmp->text = fmt::format("气运:{0}", role->Luck());
    if (levelUpPointTmp) levelUpPointTmp->text = fmt::format("剩余点数:{0}", role->TalentPoint());
}

// Tests the points on the record but returns the asset, whose EntityId the request needs. Without
// a window or role it returns null silently; the toast appears just for a count of 0 or less.
std::shared_ptr<SrcFramework::RoleEntityData> AttrPointPanel::CheckPointEnough() {
    UI_RoleInfo* window = Window();
    const auto role = window != nullptr ? window->RoleRecord() : nullptr;
    if (role == nullptr) return nullptr;
    if (role->TalentPoint() > 0) return window->RoleAsset();
    PopMessageMananger::I()->ShowTextMsg(kNoPoints);
    return nullptr;
}

void AttrPointPanel::AddPoint(PointIndex index) {
    if (const auto asset = CheckPointEnough()) UpdateRolePointInfo(asset->EntityId, index).Forget();
}

// Sends the request and returns without changing the record or redrawing the page.
void AttrPointPanel::ResetPoints() {
    const auto asset = Window() != nullptr ? Window()->RoleAsset() : nullptr;
    if (asset == nullptr) return;
    auto request = std::make_shared<ReqResetRolePoint>();
    request->SendRequest(ProtoType::ReqResetRolePoint, {platform::Boxed::From(asset->EntityId)});
}

platform::Task<> AttrPointPanel::UpdateRolePointInfo(int32_t rid, int32_t index) {
    // Taken before the wait, because the page may be destroyed by the time the reply arrives;
    // after co_await the page is reached through this handle alone.
    platform::Handle<AttrPointPanel> self(this);
    RequestPars pars{platform::Boxed::From(rid), platform::Boxed::From(index)};
    auto reply = co_await Request(ProtoType::AddPoint, std::move(pars));
    if (!reply) {
        platform::Console::LogError("超时");
        co_return;
    }
    const int32_t code = reply->AsInt();
    // The server can refuse even though the local check passed. This refusal also reaches the
    // player as a toast, while the other failures are just logged; all of them leave the record
    // unchanged.
    if (code == -2) {
        platform::Console::LogError(kNoPoints);
        PopMessageMananger::I()->ShowTextMsg(kNoPoints);
        co_return;
    }
    if (code == -1) {
        platform::Console::LogError("角色不存在");
        co_return;
    }
    if (code != 0) {
        platform::Console::LogError("UpdateRolePointInfo:未知错误");
        co_return;
    }
    std::shared_ptr<Ashgrove::RoleData> role;
    // Looked up by rid and not through the window, which may show another role by now.
    if (Global::player() == nullptr || !Global::player()->roles_data.TryGetValue(rid, role) ||
        role == nullptr)
        co_return;
    // Repeats the server's change locally: with 5 free points and index 2, the record ends with 4
    // points and one more endurance.
    role->SetTalentPoint(role->TalentPoint() - 1);
    if (index == Strength) role->SetStrength(role->Strength() + 1);
    if (index == Endurance) role->SetEndurance(role->Endurance() + 1);
    if (index == Luck) role->SetLuck(role->Luck() + 1);
    if (AttrPointPanel* page = self.Get()) page->RefreshUI();
    if (UI_RoleInfo* window = Window()) window->RefreshRoleUI(true);
}

}  // namespace game
