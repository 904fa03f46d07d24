#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "framework/base/collections/MyDictionary.h"
#include "game/shell/Component.h"
#include "game/shell/UIBase.h"
#include "game/shell/UILayerType.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"
#include "platform/runtime/Exceptions.h"

namespace SrcFramework::Runtime::Component {

// The window manager: loads each window's template ("UI/" + the window's short type name) on its first
// open, places it under one of the three layers of the UI root, keeps it in a table by type name and
// reopens the same object afterwards. Windows live until the application quits (closing hides them).
// The table holds windows through handles, so a window destroyed by DestoryUI is skipped, never
// touched. The shell reaches windows it cannot include by name (GetPanel(name)) and talks to them
// through interfaces of its own. Main thread only.
class UIComponent final : public Component<UIComponent> {
public:
    static constexpr std::string_view kFullTypeName = "SrcFramework.Runtime.Component.UIComponent";
    using UIBase = SrcFramework::UI::UIBase;
    using UILayerType = SrcFramework::UI::UILayerType;
    using OnGet = std::function<void(UIBase*)>;

    // Set in the scene: the UI root holding the objects "Top", "Middle" and "Bottom", and the UI camera.
    platform::Handle<platform::SceneObject> _uiRoot;
    platform::Handle<platform::Camera> _uiCamera;
    // Not used: the template folder is always "UI/".
    std::string UIPath;

    // Finds the three layer parents under the UI root and starts an empty window table.
    UIComponent* InitComponent() override;

    // Opens (or reopens) the window of type T on `layerType`; see OpenUI(name, ...). Raises the
    // invalid-cast error when the window registered under T's name is of another type.
    template <class T>
    static T* OpenUI(UILayerType layerType = UILayerType::Middle, const OnGet& onAsyncGet = {},
                     std::shared_ptr<game::UIArgBase> arg = {}) {
        return As<T>(OpenUI(ShortTypeName<T>(), layerType, onAsyncGet, std::move(arg)));
    }
    // A registered live window: its OpenUI(arg), then `onAsyncGet`, and the note "UI已经被打开过".
    // Otherwise the template "UI/" + name is instantiated under the layer (a missing template raises and
    // registers nothing; one without a window component warns "打开面板失败!" and gives null), then
    // registered, opened with `arg` and handed to `onAsyncGet`.
    static UIBase* OpenUI(std::string_view name, UILayerType layerType = UILayerType::Middle,
                          const OnGet& onAsyncGet = {}, std::shared_ptr<game::UIArgBase> arg = {});

    // The window registered under T's name, shown or hidden; null when never opened (or destroyed).
    template <class T>
    static T* GetPanel() {
        return As<T>(GetPanel(ShortTypeName<T>()));
    }
    static UIBase* GetPanel(std::string_view name);

    template <class T>
    static void CloseUI() {
        if (UIBase* window = GetPanel(ShortTypeName<T>())) window->CloseUI();
    }

    // DestoryUI(0) and the registration removed; false with the warning "此面板不存在, 无法销毁!" when no
    // live window is registered under T's name.
    template <class T>
    static bool DestoryPanel() {
        return DestoryPanel(ShortTypeName<T>());
    }
    static bool DestoryPanel(std::string_view name);

    // CloseUI on every registered window that still exists, in table order.
    static void CloseAllUI();

    // The registered windows that still exist, shown or hidden, in table order: (type name, window).
    static std::vector<std::pair<std::string, UIBase*>> Panels();

    template <class T>
    static T* CloseAllUIAndOpen(std::shared_ptr<game::UIArgBase> arg) {
        CloseAllUI();
        return OpenUI<T>(UILayerType::Middle, {}, std::move(arg));
    }

    platform::SceneObject* GetUIRoot() const { return _uiRoot.Get(); }
    platform::Camera* GetUICamera() const { return _uiCamera.Get(); }

    // The parent of a layer (null before InitComponent found it).
    static platform::SceneObject* LayerParent(UILayerType layer);

protected:
    // At quit: DestoryUI(0) on every registered window that still exists.
    void OnDestroy() override;

private:
    struct State {
        platform::Handle<platform::SceneObject> _TopOri;
        platform::Handle<platform::SceneObject> _MiddleOri;
        platform::Handle<platform::SceneObject> _BottomOri;
        Net::System::MyDictionary<std::string, platform::Handle<UIBase>> uiPanels;
    };
    static State& Shared();

    template <class T>
    static T* As(UIBase* window) {
        if (window == nullptr) return nullptr;
        T* typed = dynamic_cast<T*>(window);
        if (typed == nullptr) {
            throw platform::InvalidCastException(fmt::format("The window registered as '{}' is not a {}.",
                                                             ShortTypeName<T>(), FullTypeName<T>()));
        }
        return typed;
    }
};

}  // namespace SrcFramework::Runtime::Component
