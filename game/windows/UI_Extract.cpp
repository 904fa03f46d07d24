/*
 * Sends each draw as a request of its own and shows its result as one cell. The buttons test the
 * local diamond count and clear the old cells, then start one or several ReqExtract coroutines,
 * which run independently. A reply starts with a code that decides what is read next: a prop is
 * shown and booked into the local record, while a role is only shown.
 */
#include "game/windows/UI_Extract.h"

#include <fmt/format.h>

#include "game/shell/Global.h"
#include "game/shell/PopMessageMananger.h"
#include "game/shell/Requests.h"
#include "game/shell/RoleManager.h"
#include "game/shell/battle/RoleEntityData.h"
#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Image.h"

namespace game {
namespace {

// The texts of the replies.
const std::string kShortOfDiamonds = "钻石不足";
const std::string kNewRole = "新角色!";
constexpr std::string_view kTimeout = "ReqExtract超时";
constexpr std::string_view kUnknown = "未知错误";

void Toast(const std::string& text) {
    PopMessageMananger::I()->ShowTextMsg(text);
}

// The strings are taken by value and moved into the labels. A cell that lacks one of the named
// children keeps its other parts and is filled as far as possible.
void FillCell(platform::SceneObject& cell, const cfg::Prop& prop, std::string name, std::string count,
              platform::Color countColor) {
    if (auto* icon = cell.FindChild("Icon"); icon != nullptr)
        if (auto* image = icon->GetComponent<platform::ui::Image>())
            image->sprite = Global::I()->PropIcon(prop.SpriteName());
    if (auto* label = cell.FindChild("Icon/Name_Text"); label != nullptr)
        if (auto* text = label->GetComponent<platform::ui::Text>()) text->text = std::move(name);
    if (auto* label = cell.FindChild("Icon/Num_Text"); label != nullptr) {
        if (auto* text = label->GetComponent<platform::ui::Text>()) {
            text->text = std::move(count);
            text->color = countColor;
        }
    }
}

}  // namespace

void UI_Extract::OnInit() {
    if (extractBtn) extractBtn->onClick.AddListener([this] { OneDraw(); });
    if (extractBtn10) extractBtn10->onClick.AddListener([this] { TenDraws(); });
}

void UI_Extract::OpenUI(std::shared_ptr<UIArgBase> arg) {
    UIBase::OpenUI(std::move(arg));
    // The total is read anew at each opening, so draws made since the last one are counted as far
    // as the record knows them.
    RefreshUI();
}

void UI_Extract::RefreshUI() {
    if (accumulated_Text && Global::player() != nullptr)
        accumulated_Text->text = fmt::format("已累计:{0}次", Global::player()->Extract());
}

void UI_Extract::Extract() {
    ReqExtract().Forget();
}

void UI_Extract::OneDraw() {
    if (Global::player() == nullptr) return;
    // This local test only saves a needless request; the server can still refuse with code -1.
    if (Global::player()->Diamond() < kOneDrawDiamonds) {
        Toast("钻石不足1000");
        return;
    }
    // Comes after the test, so a refused single draw leaves the last results on show; TenDraws
    // clears before its tests.
    ClearResults();
    ReqExtract().Forget();
}

void UI_Extract::TenDraws() {
    ClearResults();
    if (Global::player() == nullptr) return;
    if (Global::player()->Diamond() < kTenDrawDiamonds) {
        Toast("钻石不足10000");
        return;
    }
    // The requests are started without waiting for each other. Each reply adds its own cell, so
    // cells appear in the order of the replies, and a draw that times out does not stop the rest.
    for (int i = 0; i < kTenDraws; ++i) ReqExtract().Forget();
}

void UI_Extract::ClearResults() {
    platform::SceneObject* area = ori.Get();
    if (area == nullptr) return;
    for (platform::SceneObject* child : area->Children()) platform::Engine::Current().Destroy(*child);
}

platform::SceneObject& UI_Extract::AddCell() {
    // The caller gets a reference, so a missing template or list cannot be reported as null and
    // throws instead.
    if (!resultItem || !ori) throw platform::InvalidOperationException("The draw window has no result cell");
    platform::SceneObject& cell = platform::Engine::Current().Instantiate(*resultItem, ori.Get());
    cell.SetActive(true);
    return cell;
}

platform::Task<> UI_Extract::ReqExtract() {
    // Taken before the wait, because the window can be destroyed while the request is pending;
    // after it the code uses only this handle and never `this`.
    platform::Handle<UI_Extract> self(this);
    auto reply = co_await Request(ProtoType::Extract, {});
    if (!reply) {
        platform::Console::LogError(kTimeout);
        co_return;
    }
    const int32_t code = reply->AsInt();
    UI_Extract* window = self.Get();
    const auto& props = Global::tables().TBProp;
    if (code == 1) {
        // Id and count follow the code in this order. A reply of 1, 5, 3 shows "x3" for prop 5 and
        // adds three of it.
        const int32_t pid = reply->AsInt();
        const int32_t count = reply->AsInt();
        const auto prop = props.GetOrDefault(pid);
        // Tested before anything is shown or booked, so an unknown id leaves neither a cell nor a
        // prop behind.
        if (prop == nullptr) {
            platform::Console::LogError(
                fmt::format("The draw reply names prop {0}, which the prop table lacks", pid));
            co_return;
        }
        if (window != nullptr)
            FillCell(window->AddCell(), *prop, prop->Name(), fmt::format("x{0}", count),
                     platform::Color::White());
        // Stands outside the window test, so the prop is booked even if the window was destroyed
        // during the wait.
        Global::player()->AddProp(pid, count);
    } else if (code == 2) {
        const int32_t roleId = reply->AsInt();
        // The role id is also looked up in the prop table: that row supplies the icon, the role
        // asset the name. Both must exist, or no cell is added.
        const auto prop = props.GetOrDefault(roleId);
        std::shared_ptr<SrcFramework::RoleEntityData> asset;
        // The loop does not stop at a match, so if two assets shared the id, the last one would be
        // taken.
        for (const auto& role : RoleManager::I()->allRoles)
            if (role != nullptr && role->EntityId == roleId) asset = role;
        if (prop == nullptr || asset == nullptr) {
            platform::Console::LogError(
                fmt::format("The draw reply names role {0}, which is not known", roleId));
            co_return;
        }
        // The role itself arrives with the server's new-role push.
        if (window != nullptr)
            FillCell(window->AddCell(), *prop, asset->Name, kNewRole, platform::Color::Red());
    } else if (code == -1) {
        Toast(kShortOfDiamonds);
    } else {
        platform::Console::LogError(kUnknown);
    }
}

}  // namespace game
