/*
 * Builds the lobby windows' object trees in code and registers each builder under a path made from
 * the window's type. A builder adds the window component to the root it is given, creates the
 * named widgets and stores them in the component's fields, so the window starts with its handles
 * set. The career choice also needs data from the registering scene, which its builder carries
 * along. Equipment, bag and role windows are registered by their own functions, and the windows
 * without behaviour come from a macro list.
 */
#include "game/windows/LobbyTemplates.h"

#include <string>

#include "game/shell/ShellTypeName.h"
#include "game/windows/BagTemplates.h"
#include "game/windows/EquipTemplates.h"
#include "game/windows/LobbySkeletons.h"
#include "game/windows/RoleTemplates.h"
#include "game/windows/TemplateParts.h"
#include "game/windows/UI_CareerSelect.h"
#include "game/windows/UI_Currency.h"
#include "game/windows/UI_Extract.h"
#include "game/windows/UI_Main.h"
#include "game/windows/UI_Nick.h"
#include "game/windows/UI_PlayerData.h"
#include "game/windows/UI_Setting.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/ToggleGroup.h"

namespace game {
namespace {

using platform::SceneObject;
namespace ui = platform::ui;

using parts::Child;
using parts::Widget;

// Takes the path from the type, so `Register<UI_Nick>` gives "UI/UI_Nick" and a renamed class
// moves its template with it. The builder must suit `Window`: nothing here checks that it adds
// that component.
template <class Window>
void Register(platform::Resources& resources, std::function<void(SceneObject&)> build) {
    resources.RegisterTemplate(std::string("UI/") + std::string(SrcFramework::ShortTypeName<Window>()),
                               std::move(build));
}

void BuildMain(SceneObject& root) {
    auto& w = root.AddComponent<UI_Main>();
    SceneObject& header = Child(root, "Header");
    w.CoinTmp = Widget<ui::Text>(header, "CoinTmp");
    w.DiamondTmp = Widget<ui::Text>(header, "DiamondTmp");
    w.Btn_CoinAdd = Widget<ui::Button>(header, "Btn_CoinAdd");
    w.Btn_DiamondAdd = Widget<ui::Button>(header, "Btn_DiamondAdd");
    // The nickname is the player's own text: it is shown as typed, never as markup.
    w.NickTmp = Widget<ui::Text>(header, "NickTmp");
    w.NickTmp->richText = false;
    w.LevelTmp = Widget<ui::Text>(header, "LevelTmp");
    w.ExpTmp = Widget<ui::Text>(header, "ExpTmp");
    w.Slider_Exp = Widget<ui::Slider>(header, "Slider_Exp");
    w.Btn_PlayerData = Widget<ui::Button>(header, "Btn_PlayerData");
    SceneObject& menu = Child(root, "Menu");
    // Pairs each menu field with its object name. A new menu button needs a row here, or its
    // handle stays empty.
    const std::pair<UI_Main::ButtonRef*, const char*> buttons[] = {
        {&w.Btn_MainPage, "Btn_MainPage"}, {&w.Btn_Role, "Btn_Role"},
        {&w.Btn_Bag, "Btn_Bag"},           {&w.Btn_Task, "Btn_Task"},
        {&w.Btn_Boss, "Btn_Boss"},         {&w.Btn_Sign, "Btn_Sign"},
        {&w.Btn_Currency, "Btn_Currency"}, {&w.Btn_Rank, "Btn_Rank"},
        {&w.Btn_HandBook, "Btn_HandBook"}, {&w.Btn_Guide, "Btn_Guide"},
        {&w.Btn_CDKEY, "Btn_CDKEY"},       {&w.Btn_Setting, "Btn_Setting"},
        {&w.Btn_Level, "Btn_Level"},       {&w.Btn_Underground, "Btn_Underground"},
        {&w.Btn_Offline, "Btn_Offline"},   {&w.Btn_Extract, "Btn_Extract"},
        {&w.Btn_Forge, "Btn_Forge"},       {&w.Btn_Shop, "Btn_Shop"},
    };
    // Has to run before the red dot is made, which dereferences `Btn_Task` to find its parent.
    for (const auto& [field, name] : buttons) *field = Widget<ui::Button>(menu, name);
    // The task red dot, shown or hidden by the task manager.
    Child(w.Btn_Task->GetSceneObject(), "RedPoint").SetActive(false);
}

void BuildNick(SceneObject& root) {
    auto& w = root.AddComponent<UI_Nick>();
    w.inputNick = Widget<ui::InputField>(root, "inputNick");
    w.confirmBtn = Widget<ui::Button>(root, "confirmBtn");
}

void BuildPlayerData(SceneObject& root) {
    auto& w = root.AddComponent<UI_PlayerData>();
    w.Tex_Nick = Widget<ui::Text>(root, "Tex_Nick");
    // The nickname is player text here too, so tags typed into it stay visible characters.
    w.Tex_Nick->richText = false;
    w.Tex_Uid = Widget<ui::Text>(root, "Tex_Uid");
    w.Tex_BattleScore = Widget<ui::Text>(root, "Tex_BattleScore");
    w.Tex_SignTime = Widget<ui::Text>(root, "Tex_SignTime");
    w.Tex_AddExpTime = Widget<ui::Text>(root, "Tex_AddExpTime");
    w.Tex_AddCoinTime = Widget<ui::Text>(root, "Tex_AddCoinTime");
    w.Img_UserIcon = Widget<ui::Image>(root, "Img_UserIcon");
}

// Equipment qualities with a resolve toggle, one per quality from 0.
constexpr int kResolveQualities = 6;

void BuildSetting(SceneObject& root) {
    auto& w = root.AddComponent<UI_Setting>();
    SceneObject& tabs = Child(root, "Tabs");
    SceneObject& pages = Child(root, "Pages");
    const char* pageNames[] = {"Page_Game", "Page_Audio"};
    // Tabs and pages are pushed together, so `tabs[i]` belongs to `pages[i]`; the code below
    // relies on 0 being the game page and 1 the audio page.
    for (const char* name : pageNames) {
        // `name + 5` skips the five characters of "Page_", so "Page_Game" yields "Tab_Game". A
        // page name with another prefix would give a wrong tab name.
        w.tabs.push_back(Widget<ui::Button>(tabs, std::string("Tab_") + (name + 5)));
        w.pages.push_back(Child(pages, name));
    }
    // Leaves the game page as the one visible at the start. The audio widgets can still be added
    // below, as an inactive object accepts children.
    w.pages[1]->SetActive(false);
    SceneObject& game = *w.pages[0];
    auto& fps = Widget<ui::Dropdown>(game, "FPS_DropDown");
    fps.options = {"30", "60", "120"};
    // The value is an index into the options, so 1 means "60", and it is set after them so that
    // the entry exists. Setting it without notice keeps the default from passing for a player's
    // choice.
    fps.SetValueWithoutNotify(1);
    w.FPS_DropDown = fps;
    SceneObject& resolve = Child(game, "Resolve_Toggle_List");
    // The position in the list is the quality: `Resolve_Toggle_List[q]` is the toggle named
    // "Quality" + q, for 0 to 5.
    for (int q = 0; q < kResolveQualities; ++q)
        w.Resolve_Toggle_List.push_back(Widget<ui::Toggle>(resolve, "Quality" + std::to_string(q)));
    w.Repeat_Toggle = Widget<ui::Toggle>(game, "Repeat_Toggle");
    SceneObject& audio = *w.pages[1];
    // Goes over pointers to the two fields, so both sliders get the same setup; comparing the
    // address picks the object name.
    for (auto* field : {&w.bgm_slider, &w.audio_slider}) {
        auto& slider = Widget<ui::Slider>(audio, field == &w.bgm_slider ? "bgm_slider" : "audio_slider");
        // The sliders work in whole percent, so a reader of the value has to divide by 100 to get
        // a fraction.
        slider.SetMaxValue(100);
        *field = slider;
    }
}

void BuildCareerSelect(SceneObject& root, const LobbyTemplateData& data) {
    auto& w = root.AddComponent<UI_CareerSelect>();
    // `careerDatas` and `careerTogs` run in parallel: toggle i stands for career i, so both must
    // keep the order of `data.careers`. An empty list gives a window without toggles.
    w.careerDatas = data.careers;
    w.RoleIcon = Widget<ui::Image>(root, "RoleIcon");
    w.Desc_Text = Widget<ui::Text>(root, "Desc_Text");
    SceneObject& list = Child(root, "careerTogs");
    auto& group = list.AddComponent<ui::ToggleGroup>();
    for (size_t i = 0; i < data.careers.size(); ++i) {
        auto& toggle = Widget<ui::Toggle>(list, "Career" + std::to_string(i));
        // The first career starts selected and the others off. This is done before the toggle
        // joins the group and without notice, so building the window reports no selection.
        toggle.SetIsOnWithoutNotify(i == 0);
        // The shared group is what makes the careers exclude each other; it sits on the toggles'
        // parent object.
        toggle.SetGroup(&group);
        w.careerTogs.push_back(toggle);
    }
    w.ConfirmBtn = Widget<ui::Button>(root, "ConfirmBtn");
}

void BuildExtract(SceneObject& root) {
    auto& w = root.AddComponent<UI_Extract>();
    w.extractBtn = Widget<ui::Button>(root, "extractBtn");
    w.extractBtn10 = Widget<ui::Button>(root, "extractBtn10");
    w.msgTmp = Widget<ui::Text>(root, "msgTmp");
    w.ori = Child(root, "ori");
    SceneObject& cell = Child(root, "ResultItem");
    // The cell is a pattern for one draw result. It stays hidden and outside `ori`, so it is not
    // itself among the results.
    cell.SetActive(false);
    SceneObject& icon = Child(cell, "Icon");
    icon.AddComponent<ui::Image>();
    // Both texts hang below the icon, not the cell, so their paths from the cell are
    // "Icon/Name_Text" and "Icon/Num_Text".
    Widget<ui::Text>(icon, "Name_Text");
    Widget<ui::Text>(icon, "Num_Text");
    w.resultItem = cell;
    w.accumulated_Text = Widget<ui::Text>(root, "accumulated_Text");
}

void BuildCurrency(SceneObject& root) {
    auto& w = root.AddComponent<UI_Currency>();
    w.Btn_Diamond = Widget<ui::Button>(root, "Btn_Diamond");
    w.Btn_GEM = Widget<ui::Button>(root, "Btn_GEM");
    w.Btn_Purple = Widget<ui::Button>(root, "Btn_Purple");
    w.Btn_Blue = Widget<ui::Button>(root, "Btn_Blue");
    w.DiamondExchangeCoinBtn = Widget<ui::Button>(root, "DiamondExchangeCoinBtn");
}

}  // namespace

void RegisterLobbyTemplates(platform::Resources& resources, const LobbyTemplateData& data) {
    Register<UI_Main>(resources, BuildMain);
    Register<UI_Nick>(resources, BuildNick);
    Register<UI_PlayerData>(resources, BuildPlayerData);
    Register<UI_Setting>(resources, BuildSetting);
    // The lambda copies `data`, because the stored builder can run long after the caller's
    // reference has ended. The copy shares ownership of the career assets and so keeps them loaded
    // as long as the builder is kept.
    Register<UI_CareerSelect>(resources, [data](SceneObject& root) { BuildCareerSelect(root, data); });
    Register<UI_Extract>(resources, BuildExtract);
    Register<UI_Currency>(resources, BuildCurrency);
    RegisterEquipTemplates(resources);
    RegisterBagTemplates(resources);
    RegisterRoleTemplates(resources);
// Expands to one `Register` call per listed window, whose builder adds the component and no
// widgets. The lambda captures nothing, since the type alone decides what is built.
#define GAME_LOBBY_SKELETON_TEMPLATE(Name) \
    Register<Name>(resources, [](SceneObject& root) { root.AddComponent<Name>(); });
    GAME_LOBBY_SKELETON_WINDOWS(GAME_LOBBY_SKELETON_TEMPLATE)
#undef GAME_LOBBY_SKELETON_TEMPLATE
}

}  // namespace game
