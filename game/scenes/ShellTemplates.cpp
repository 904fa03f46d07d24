/*
 * Builds the object trees of the login window, the server choice and the icon toast.
 * RegisterShellTemplates stores one builder function per resource path. A builder receives the
 * root object, adds the main component to it and then points that component's public fields at
 * child widgets made through Child. The builders only wire widgets together: they set no texts,
 * positions or click handlers.
 */
#include "game/scenes/ShellTemplates.h"

#include "game/shell/UI_Login.h"
#include "game/shell/UI_Server.h"
#include "game/shell/ui/PopMsgItem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectangleTransform.h"
#include "platform/ui/Text.h"

namespace game {
namespace {

using platform::SceneObject;

// Creates an object called name under parent, adds a W to it and returns the address of that
// component, which lives on the new object.
template <class W>
W* Child(SceneObject& parent, const char* name) {
    return &parent.GetEngine().CreateObject(name, &parent).AddComponent<W>();
}

void BuildLogin(SceneObject& root) {
    auto& login = root.AddComponent<UI_Login>();
    login.Tex_Info = Child<platform::ui::Text>(root, "Tex_Info");
    login.Tex_NickName = Child<platform::ui::Text>(root, "Tex_NickName");
    login.Tex_GameVersion = Child<platform::ui::Text>(root, "Tex_GameVersion");
    login.Img_Avatar = Child<platform::ui::Image>(root, "Img_Avatar");
    // Deactivates the whole child object, not just the image; the pointer in login stays set, so
    // the avatar can be switched on later.
    login.Img_Avatar->GetSceneObject().SetActive(false);
    login.Btn_Login = Child<platform::ui::Button>(root, "Btn_Login");
    login.Btn_Logout = Child<platform::ui::Button>(root, "Btn_Logout");
    login.Btn_Logout->GetSceneObject().SetActive(false);
    login.Btn_EnterGame = Child<platform::ui::Button>(root, "Btn_EnterGame");
    login.Btn_JoinQQ = Child<platform::ui::Button>(root, "Btn_JoinQQ");
    login.Btn_Billboard = Child<platform::ui::Button>(root, "Btn_Billboard");
}

void BuildServerChoice(SceneObject& root) {
    auto& choice = root.AddComponent<UI_Server>();
    choice.Server_DropDown = Child<platform::ui::Dropdown>(root, "Server_DropDown");
    choice.SelectBtn = Child<platform::ui::Button>(root, "SelectBtn");
}

void BuildIconToast(SceneObject& root) {
    auto& item = root.AddComponent<PopMsgItem>();
    // The canvas group and the rectangle sit on the root itself, so they act on the toast as a
    // whole, while the icon and texts are children.
    item._group = &root.AddComponent<platform::ui::CanvasGroup>();
    item.trans = &root.AddComponent<platform::ui::RectangleTransform>();
    item.Icon = Child<platform::ui::Image>(root, "Icon");
    item.TitleText = Child<platform::ui::Text>(root, "Title");
    item.MsgText = Child<platform::ui::Text>(root, "Msg");
}

}  // namespace

void RegisterShellTemplates(platform::Resources& resources) {
    resources.RegisterTemplate("UI/UI_Login", &BuildLogin);
    resources.RegisterTemplate("UI/UI_Server", &BuildServerChoice);
    resources.RegisterTemplate("UI/PopMsgItem", &BuildIconToast);
}

}  // namespace game
