/*
 * Keeps one selection index, set by the toggles, and derives from it the picture, the description
 * and the role id sent to the server. Selected is the bounds-checked way from the index to a
 * career; its callers treat null as no choice.
 */
#include "game/windows/UI_CareerSelect.h"

#include "game/shell/Requests.h"
#include "game/shell/battle/RoleEntityData.h"
#include "platform/engine/Console.h"
#include "platform/engine/SceneObject.h"

namespace game {
namespace {
// The texts of the replies.
constexpr std::string_view kNoCareer = "ReqCreateRole: no career is offered at the chosen position";
constexpr std::string_view kTimeout = "ReqCreateRole:超时";
constexpr std::string_view kCreated = "创建角色成功!";
}  // namespace

const SrcFramework::RoleEntityData* UI_CareerSelect::Selected() const {
    // With three careers the indexes 0 to 2 pass, while -1 and 3 give null. A list entry can be
    // null too, so callers test the result even for a valid index.
    if (selectIndex < 0 || static_cast<size_t>(selectIndex) >= careerDatas.size()) return nullptr;
    return careerDatas[static_cast<size_t>(selectIndex)].get();
}

void UI_CareerSelect::OnInit() {
    UIBase::OnInit();
    // Drawn above the other windows of its layer.
    GetSceneObject().SetAsLastSibling();
    // Shows the initial selection before any toggle has been touched.
    RefreshUI();
    for (size_t i = 0; i < careerTogs.size(); ++i) {
        if (platform::ui::Toggle* toggle = careerTogs[i].Get()) {
            toggle->onValueChanged.AddListener([this, i](bool) {
                selectIndex = static_cast<int32_t>(i);
                RefreshUI();
            });
        }
    }
    if (ConfirmBtn) ConfirmBtn->onClick.AddListener([this] { ConfirmBtnClick(); });
}

void UI_CareerSelect::RefreshUI() {
    const SrcFramework::RoleEntityData* career = Selected();
    // Without a career at the index, the picture and text shown before stay as they are.
    if (career == nullptr) return;
    if (RoleIcon) RoleIcon->sprite = career->Icon;
    if (Desc_Text) Desc_Text->text = career->Des;
}

void UI_CareerSelect::ConfirmBtnClick() {
    if (const SrcFramework::RoleEntityData* career = Selected(); career != nullptr && RoleIcon)
        RoleIcon->sprite = career->Icon;
    ReqCreateRole().Forget();
    CloseUI();
}

platform::Task<> UI_CareerSelect::ReqCreateRole() {
    const SrcFramework::RoleEntityData* career = Selected();
    if (career == nullptr) {
        platform::Console::LogError(kNoCareer);
        co_return;
    }
    RequestPars pars{platform::Boxed::From(career->EntityId)};
    // Nothing after this wait touches the window, so the reply may arrive after ConfirmBtnClick
    // has closed it.
    auto reply = co_await Request(ProtoType::CreateRole, std::move(pars));
    if (!reply) {
        platform::Console::LogError(kTimeout);
        co_return;
    }
    if (reply->AsInt() == 0) platform::Console::Log(kCreated);
}

}  // namespace game
