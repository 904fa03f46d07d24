/*
 * Gives tests small windows in place of the real lobby, so that a manager's effect can be read
 * from counters and child objects. RegisterLobbyWindows must run before a window is opened,
 * because it supplies the builders that attach these components to a new root. Calls then arrive
 * through the hook interfaces the windows implement, and the counters start at zero with each new
 * instance.
 */
#pragma once

// Stand-ins of the lobby windows that the shell's managers and the login window reach by name: each
// counts the redraws asked of it. Register() puts their templates under "UI/".

#include <optional>
#include <string_view>
#include <vector>

#include "game/shell/GameStateHooks.h"
#include "game/shell/LobbyHooks.h"
#include "game/shell/UIBase.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"

namespace game::testing {

class UI_RoleList final : public SrcFramework::UI::UIBase, public IRoleListRefresh {
public:
    static constexpr std::string_view kFullTypeName = "UI_RoleList";
    void RefreshRoleGrid() override { ++formationRedraws; }
    int formationRedraws = 0;
};

// The role grid's manager, a component of the role list window.
class RoleGridProbe final : public platform::Component, public IRoleGridRefresh {
public:
    void RefreshShownRoles() override { ++redraws; }
    int redraws = 0;
};

class UI_Main final : public SrcFramework::UI::UIBase, public ITaskButtonHolder {
public:
    static constexpr std::string_view kFullTypeName = "UI_Main";
    platform::SceneObject* TaskButton() override { return GetSceneObject().FindChild("Btn_Task"); }
    // Both lookups are used without a null check, so this works only on a window built with the
    // Btn_Task and RedPoint children below.
    bool RedPointShown() { return TaskButton()->FindChild("RedPoint")->ActiveSelf(); }
};

class UI_Nick final : public SrcFramework::UI::UIBase {
public:
    static constexpr std::string_view kFullTypeName = "UI_Nick";
};

class UI_Task final : public SrcFramework::UI::UIBase, public IRefreshUI {
public:
    static constexpr std::string_view kFullTypeName = "UI_Task";
    void RefreshUI() override { ++redraws; }
    int redraws = 0;
};

class UI_Shop final : public SrcFramework::UI::UIBase, public IDailyGoods {
public:
    static constexpr std::string_view kFullTypeName = "UI_Shop";
    std::optional<int32_t> DailyGoodId(int32_t position) const override {
        // The negative test comes first, before the cast to size_t. With daily = {3, 1}, position
        // 1 gives 1, while -1 and 2 give nothing.
        if (position < 0 || position >= static_cast<int32_t>(daily.size())) return std::nullopt;
        return daily[static_cast<size_t>(position)];
    }
    std::vector<int32_t> daily;
};

inline void RegisterLobbyWindows(platform::Engine& engine) {
    auto& assets = engine.Assets();
    assets.RegisterTemplate("UI/UI_RoleList", [](platform::SceneObject& root) {
        root.AddComponent<UI_RoleList>();
        // Sits on the same object as the window, so a test reaches it with GetComponent on the
        // window's own object.
        root.AddComponent<RoleGridProbe>();
    });
    assets.RegisterTemplate("UI/UI_Main", [](platform::SceneObject& root) {
        root.AddComponent<UI_Main>();
        auto& engine = root.GetEngine();
        // The inner call makes the button first, then the dot is created under it. It starts
        // hidden, so a visible dot means that some code switched it on.
        engine.CreateObject("RedPoint", &engine.CreateObject("Btn_Task", &root)).SetActive(false);
    });
    assets.RegisterTemplate("UI/UI_Nick", [](platform::SceneObject& root) { root.AddComponent<UI_Nick>(); });
    assets.RegisterTemplate("UI/UI_Task", [](platform::SceneObject& root) { root.AddComponent<UI_Task>(); });
    assets.RegisterTemplate("UI/UI_Shop", [](platform::SceneObject& root) { root.AddComponent<UI_Shop>(); });
}

}  // namespace game::testing
