/*
 * Keeps windows in a table by name and runs opening, closing and destroying through static methods
 * that share one State. InitComponent has to come before the first open, because it finds the
 * layer parents and clears the table. OpenUI then asks GetPanel for a live window and instantiates
 * a template only when there is none.
 */
#include "game/shell/UIComponent.h"

#include <vector>

#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"

namespace SrcFramework::Runtime::Component {

UIComponent::State& UIComponent::Shared() {
    return EngineStatic<State>();
}

UIComponent* UIComponent::InitComponent() {
    State& state = Shared();
    platform::SceneObject& root = *_uiRoot;
    state._TopOri = root.FindChild("Top");
    state._MiddleOri = root.FindChild("Middle");
    state._BottomOri = root.FindChild("Bottom");
    // Windows registered before this call are forgotten, so opening one of those names afterwards
    // instantiates its template again.
    state.uiPanels.Clear();
    return this;
}

platform::SceneObject* UIComponent::LayerParent(UILayerType layer) {
    State& state = Shared();
    switch (layer) {
        case UILayerType::Top:
            return state._TopOri.Get();
        case UILayerType::Middle:
            return state._MiddleOri.Get();
        case UILayerType::Bottom:
            return state._BottomOri.Get();
    }
    return nullptr;
}

UIComponent::UIBase* UIComponent::GetPanel(std::string_view name) {
    const platform::Handle<UIBase>* window = Shared().uiPanels.Find(std::string(name));
    // No entry and an entry whose window is gone both give null, so OpenUI treats a destroyed
    // window like one that was never opened.
    return window != nullptr ? window->Get() : nullptr;
}

UIComponent::UIBase* UIComponent::OpenUI(std::string_view name, UILayerType layerType,
                                         const OnGet& onAsyncGet, std::shared_ptr<game::UIArgBase> arg) {
    State& state = Shared();
    const std::string key(name);
    // layerType plays no part on this path: a window first opened on Middle and reopened with Top
    // stays under Middle.
    if (UIBase* open = GetPanel(key)) {
        open->OpenUI(std::move(arg));
        if (onAsyncGet) onAsyncGet(open);
        platform::Console::Log("UI已经被打开过");
        return open;
    }
    // Any other layer value places the window at the scene root.
    platform::SceneObject* parent = LayerParent(layerType);
    platform::Engine& engine = platform::Engine::Current();
    // A missing template is a data error: Instantiate raises and nothing is registered.
    platform::SceneObject& object = engine.Instantiate("UI/" + key, parent);
    UIBase* window = object.GetComponent<UIBase>();
    if (window == nullptr) {
        platform::Console::LogWarning("打开面板失败!");
        return nullptr;
    }
    // Registered before OpenUI runs, so a window that looks up its own name while opening finds
    // this object instead of instantiating a second one.
    state.uiPanels.Set(key, platform::Handle<UIBase>(window));
    window->OpenUI(std::move(arg));
    if (onAsyncGet) onAsyncGet(window);
    return window;
}

bool UIComponent::DestoryPanel(std::string_view name) {
    const std::string key(name);
    UIBase* window = GetPanel(key);
    if (window == nullptr) {
        platform::Console::LogWarning("此面板不存在, 无法销毁!");
        return false;
    }
    // The entry is still in the table during this call, so closing code that looks the name up
    // finds the window.
    window->DestoryUI(0);
    Shared().uiPanels.Remove(key);
    return true;
}

void UIComponent::CloseAllUI() {
    // A window's CloseUI may open or destroy windows: walk the windows registered at the call.
    std::vector<platform::Handle<UIBase>> windows;
    for (const auto& entry : Shared().uiPanels) windows.push_back(entry.Value);
    for (const platform::Handle<UIBase>& window : windows) {
        // Asked at each step, since the CloseUI of an earlier window may have destroyed this one.
        if (UIBase* live = window.Get()) live->CloseUI();
    }
}

std::vector<std::pair<std::string, UIComponent::UIBase*>> UIComponent::Panels() {
    std::vector<std::pair<std::string, UIBase*>> live;
    for (const auto& entry : Shared().uiPanels) {
        if (UIBase* window = entry.Value.Get()) live.emplace_back(entry.Key, window);
    }
    return live;
}

void UIComponent::OnDestroy() {
    platform::Engine* engine = platform::Engine::TryCurrent();
    if (engine == nullptr) return;
    std::vector<platform::Handle<UIBase>> windows;
    // DestoryUI runs the virtual CloseUI, which may change the table, so this too walks a copy.
    for (const auto& entry : Shared().uiPanels) windows.push_back(entry.Value);
    for (const platform::Handle<UIBase>& window : windows) {
        if (UIBase* live = window.Get()) live->DestoryUI(0);
    }
}

}  // namespace SrcFramework::Runtime::Component
