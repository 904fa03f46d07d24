/*
 * Draws a role's skills and carries out their upgrade. OpenUI sets roleData, currentSelectSkill
 * and current_select_index, which the later steps read; Select changes the last two together,
 * since the description uses the skill while the request sends the index. An upgrade passes the
 * level check in OnUpgradeClick, waits for the server, and writes the returned levels to the
 * player's record before both redraws. A refusal or timeout leaves the record untouched.
 */
#include "game/windows/UI_RoleSkill.h"

#include <fmt/format.h>

#include "game/data/config/Tables.h"
#include "game/data/records/JsonColumns.h"
#include "game/shell/Global.h"
#include "game/shell/PopMessageMananger.h"
#include "game/shell/Requests.h"
#include "game/shell/battle/NumericalManager.h"
#include "game/shell/battle/RoleEntityData.h"
#include "game/shell/battle/SkillManager.h"
#include "game/shell/ui/WindowArgs.h"
#include "game/windows/EquipLook.h"
#include "platform/engine/Console.h"
#include "platform/runtime/NumberText.h"
#include "platform/ui/Image.h"

namespace game {

using SrcFramework::SkillManager;

namespace {

// Null when the child or its component is missing, so callers skip that part of the drawing.
template <class W>
W* ChildWidget(const platform::SceneObject& root, std::string_view path) {
    platform::SceneObject* child = root.FindChild(path);
    return child != nullptr ? child->GetComponent<W>() : nullptr;
}

void SetChildText(const platform::SceneObject& root, std::string_view path, std::string text) {
    if (auto* label = ChildWidget<platform::ui::Text>(root, path)) label->text = std::move(text);
}

// Looks the record up anew on each call; null without a player or when the player has no role with
// this id.
std::shared_ptr<Ashgrove::RoleData> RoleRecord(int32_t rid) {
    std::shared_ptr<Ashgrove::RoleData> role;
    if (Global::player() != nullptr) Global::player()->roles_data.TryGetValue(rid, role);
    return role;
}

}  // namespace

void UI_RoleSkill::OnInit() {
    UIBase::OnInit();
    platform::Handle<UI_RoleSkill> self(this);
    for (size_t i = 0; i < skillBtnItems.size(); ++i) {
        platform::SceneObject* item = skillBtnItems[i].Get();
        auto* button = item != nullptr ? item->GetComponent<platform::ui::Button>() : nullptr;
        if (button == nullptr) continue;
        button->onClick.RemoveAllListeners();
        // The handler holds a Handle instead of this, so a click that arrives after the window is
        // destroyed does nothing; i is copied, giving each button its own index.
        button->onClick.AddListener([self, i] {
            if (UI_RoleSkill* window = self.Get()) window->Select(static_cast<int32_t>(i));
        });
    }
    if (UpgradeSkill_Button)
        UpgradeSkill_Button->onClick.AddListener([self] {
            if (UI_RoleSkill* window = self.Get()) window->OnUpgradeClick();
        });
}

void UI_RoleSkill::OpenUI(std::shared_ptr<UIArgBase> arg) {
    UIBase::OpenUI(arg);
    // An argument of another type, or none, keeps the role from the previous open; the open stops
    // below when there is no role at all.
    if (auto skillArg = std::dynamic_pointer_cast<UISkillArg>(arg)) roleData = skillArg->data;
    if (roleData == nullptr) return;
    currentSelectSkill = roleData->GetSkillInfo(0);
    current_select_index = 0;
    RefreshDesUI();
    RefreshUI();
}

void UI_RoleSkill::Select(int32_t index) {
    if (roleData == nullptr) return;
    currentSelectSkill = roleData->GetSkillInfo(index);
    current_select_index = index;
    RefreshDesUI();
}

std::string UI_RoleSkill::FillDescription(const std::string& description, int32_t number) {
    // Built once and inserted at each '$': "a$b$" with 7 gives a, the red 7, b and the red 7
    // again. Copying byte by byte keeps UTF-8 text intact, because no multi-byte character
    // contains the byte of '$'.
    const std::string filled = fmt::format("<color=red>{0}</color>", number);
    std::string text;
    for (char c : description) {
        if (c == '$')
            text += filled;
        else
            text += c;
    }
    return text;
}

void UI_RoleSkill::RefreshDesUI() {
    const auto skill = currentSelectSkill;
    if (skill == nullptr || roleData == nullptr) return;
    const int32_t number = SrcFramework::NumericalManager::GetSkillNum(skill->Id(), *roleData);
    if (skillDesTmp) skillDesTmp->text = FillDescription(skill->Description(), number);
    const int32_t level = SkillManager::GetSkillLevelBySkillID(skill->Id());
    const auto grade = Global::tables().TBGrade.GetOrDefault(level);
    // The description is already drawn at this point; a level without a row leaves the cost label
    // at its former text.
    if (grade == nullptr) {
        platform::Console::LogError(fmt::format("没有等级 {0} 的技能升级费用", level));
        return;
    }
    if (skillUpgradeTmp) skillUpgradeTmp->text = "金币:" + platform::ToText(grade->SkillCoin());
}

void UI_RoleSkill::RefreshUI() {
    if (roleData == nullptr) return;
    for (size_t i = 0; i < skillBtnItems.size(); ++i) {
        platform::SceneObject* item = skillBtnItems[i].Get();
        const auto skill = roleData->GetSkillInfo(static_cast<int32_t>(i));
        // A button without a matching skill is skipped, so it keeps what the template or the last
        // draw put there.
        if (item == nullptr || skill == nullptr) continue;
        if (auto* icon = ChildWidget<platform::ui::Image>(*item, "Icon"))
            icon->sprite = EquipLook::Named(Global::I()->SkillIcons, skill->Icon());
        SetChildText(*item, "Name_Text", skill->Name());
        SetChildText(*item, "Level_Text",
                     fmt::format("等级:{0}", SkillManager::GetSkillLevelBySkillID(skill->Id())));
        SetChildText(*item, "Type_Text", fmt::format("{0}", skill->Type()));
    }
}

void UI_RoleSkill::OnUpgradeClick() {
    if (currentSelectSkill == nullptr || roleData == nullptr) return;
    const auto role = RoleRecord(roleData->EntityId);
    if (role == nullptr) return;
    // The comparison is strict: with role level 10, a skill at 9 may be upgraded and one at 10 is
    // refused before a request is sent.
    if (SkillManager::GetSkillLevelBySkillID(currentSelectSkill->Id()) < role->Level())
        UpgradeSkill().Forget();
    else
        PopMessageMananger::I()->ShowTextMsg("技能等级不能大于人物等级, 请先提升角色等级");
}

platform::Task<> UI_RoleSkill::UpgradeSkill() {
    if (roleData == nullptr) co_return;
    platform::Handle<UI_RoleSkill> self(this);
    // Taken before the wait: the window may be opened on another role or destroyed meanwhile, and
    // the reply still belongs to this id.
    const int32_t rid = roleData->EntityId;
    RequestPars pars{platform::Boxed::From(rid), platform::Boxed::From(current_select_index)};
    auto reply = co_await Request(ProtoType::UpgradeSkill, std::move(pars));
    if (!reply) {
        platform::Console::LogError("超时");
        co_return;
    }
    const int32_t code = reply->AsInt();
    if (code == -1) {
        PopMessageMananger::I()->ShowTextMsg("金币不足");
        co_return;
    }
    if (code != 0) {
        platform::Console::LogError("未知错误");
        co_return;
    }
    const std::string skills = reply->AsString();
    // The server's text replaces the column whole: one that holds no levels is not stored (the reader
    // has logged what is wrong with it).
    if (Ashgrove::ParseSkillLevels(skills).empty()) {
        platform::Console::LogError("技能升级的回复中没有技能等级");
        co_return;
    }
    // The record is fetched again after the wait instead of being held across it. It is updated
    // even when the window is gone; the handle guards just the redraw.
    const auto role = RoleRecord(rid);
    if (role == nullptr) co_return;
    role->SetSkills(skills);
    if (UI_RoleSkill* window = self.Get()) {
        window->RefreshDesUI();
        window->RefreshUI();
    }
    PopMessageMananger::I()->ShowTextMsg("升级技能成功");
}

}  // namespace game
