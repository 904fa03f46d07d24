#pragma once

#include <memory>
#include <string_view>

#include "game/shell/UILayerType.h"
#include "game/shell/ui/UIArgBase.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Component.h"

namespace SrcFramework::UI {

// Base of every window: the component on the root of a window template ("UI/" + the window's type
// name). The window manager creates a window on its first open and reopens the same object afterwards;
// closing only hides it. A window type names itself with kFullTypeName (its short name is its key and
// its template's name). The creation step runs OnInit, the destroy step OnCloseAndDestory. Main thread
// only.
class UIBase : public platform::Component {
public:
    static constexpr std::string_view kFullTypeName = "SrcFramework.UI.UIBase";

    // Set in the template; descriptive only (the layer used is the one the window is opened on).
    UILayerType m_LayerType = UILayerType::Middle;
    UIAnimType m_OpenType = UIAnimType::None;
    UIAnimType m_CloseType = UIAnimType::None;
    // The window's button sound.
    std::shared_ptr<const platform::AudioClip> m_BtnClip;

    // Shows the window: last among its siblings (drawn on top of its layer), active, then the open
    // animation. `args` is not read here; windows override this to read their argument, and call it.
    virtual void OpenUI(std::shared_ptr<game::UIArgBase> args);
    // The close animation, then the window's object is hidden; it stays registered.
    virtual void CloseUI();
    // CloseUI, then the object is destroyed after `DelayTime` seconds of game time. The registration
    // stays: the manager skips windows that no longer exist.
    virtual void DestoryUI(float DelayTime);
    virtual void PlayerUIOpenAnim() {}
    virtual void PlayerUICloseAnim() {}
    // Plays m_BtnClip, looping, on the interface mixer group through the source "UISource".
    virtual void PlayButtonAudio();
    virtual void OnInit() {}
    virtual void OnCloseAndDestory() {}

protected:
    UIBase() = default;
    UIBase(const UIBase& other) = default;

    void OnCreate() override { OnInit(); }
    void OnDestroy() override { OnCloseAndDestory(); }
};

}  // namespace SrcFramework::UI
