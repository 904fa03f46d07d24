/*
 * Turns the live scene into text and reports the differences between one look and the next. Static
 * helpers read the window layers, the dialog and the toasts afresh at each call, while the members
 * remember what the last report held. Changes() is the step that moves this memory forward: it
 * compares, prints and then stores the new state. Shows() and Everything() are const, so a caller
 * may use them between reports without hiding anything from the next one.
 */
#include "apps/game_client/ScreenReport.h"

#include <fmt/format.h>

#include "game/shell/PopMessageMananger.h"
#include "game/shell/UIComponent.h"
#include "game/shell/ui/PopMsg.h"
#include "game/shell/ui/PopMsgItem.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Text.h"
#include "platform/ui/WidgetTreePrinter.h"

namespace game_client {
namespace {

using SrcFramework::Runtime::Component::UIComponent;

// The dialog manager of the scene, without creating one when there is none.
game::PopMessageMananger* FindToasts() {
    const auto found = game::PopMessageMananger::FindInstances();
    // More than one instance also gives null, so callers treat an ambiguous scene like one without
    // a manager.
    return found.size() == 1 ? found.front() : nullptr;
}

// Puts two blanks before each line and ends each with a newline, so "a\nb" becomes "  a\n  b\n". A
// final newline in the input adds no blank line, and an empty tree gives an empty text.
std::string Indent(std::string_view tree) {
    std::string out;
    size_t start = 0;
    while (start < tree.size()) {
        const size_t end = tree.find('\n', start);
        const std::string_view line = tree.substr(start, end == std::string_view::npos ? end : end - start);
        out += "  ";
        out += line;
        out += '\n';
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return out;
}

std::string Section(std::string_view name, std::string_view tree) {
    return fmt::format("== {} ==\n{}", name, Indent(tree));
}

// A label that is not alive reads as empty text, so callers need no check of their own before
// using it.
std::string TextOf(const platform::Handle<platform::ui::Text>& label) {
    return label.Alive() ? label->text : std::string();
}

}  // namespace

namespace {

using UILayerType = SrcFramework::UI::UILayerType;

// What is shown on the window layers, bottom to top and in drawing order: each registered window under
// its type name, and the other objects there (popups) under their own name. The icon toasts' holder
// is left out: its toasts are reported as they appear.
std::vector<std::pair<std::string, platform::SceneObject*>> ShownOnLayers() {
    std::vector<std::pair<std::string, platform::SceneObject*>> shown;
    // Keyed by the object's address, so that a layer's child can be matched to its registered
    // window whatever the object itself is called.
    std::map<const platform::SceneObject*, std::string> windows;
    for (const auto& [name, window] : UIComponent::Panels()) windows.emplace(&window->GetSceneObject(), name);
    for (const UILayerType layer : {UILayerType::Bottom, UILayerType::Middle, UILayerType::Top}) {
        platform::SceneObject* parent = UIComponent::LayerParent(layer);
        if (parent == nullptr) continue;
        for (platform::SceneObject* child : parent->Children()) {
            // Activity is tested through the whole hierarchy: a child under a switched-off parent
            // is left out even if its own flag is on.
            if (!child->ActiveInHierarchy() || child->GetComponent<game::PopMsg>() != nullptr) continue;
            const auto window = windows.find(child);
            shown.emplace_back(window != windows.end() ? window->second : child->Name(), child);
        }
    }
    return shown;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> ScreenReport::OpenWindows() {
    std::vector<std::pair<std::string, std::string>> open;
    // Without a current engine the result is empty, and the layers are not touched.
    if (platform::Engine::TryCurrent() == nullptr) return open;
    for (const auto& [name, object] : ShownOnLayers())
        open.emplace_back(name, platform::ui::WidgetTreePrinter::Print(*object));
    return open;
}

platform::SceneObject* ScreenReport::FindRoot(std::string_view name) {
    if (name == "Dialog") {
        game::PopMessageMananger* toasts = FindToasts();
        platform::SceneObject* dialog = toasts != nullptr ? toasts->DialogGo.Get() : nullptr;
        return dialog != nullptr && dialog->ActiveInHierarchy() ? dialog : nullptr;
    }
    if (platform::Engine::TryCurrent() == nullptr) return nullptr;
    // When several shown objects share a name, the first in drawing order is returned, the one on
    // the lowest layer.
    for (const auto& [shownName, object] : ShownOnLayers()) {
        if (shownName == name) return object;
    }
    return nullptr;
}

std::string ScreenReport::DialogText() {
    game::PopMessageMananger* toasts = FindToasts();
    // The alive test must come before the arrow, which reaches into the dialog object.
    if (toasts == nullptr || !toasts->DialogGo.Alive() || !toasts->DialogGo->ActiveInHierarchy()) return {};
    std::string text = fmt::format("[dialog] {}", TextOf(toasts->Dialog_Content_Text));
    const std::string title = TextOf(toasts->Dialog_Title_Text);
    // With the title "Quit", the content "Sure?" and both buttons shown, the line becomes
    // "[dialog] Quit: Sure?  [OK]  [Cancel]" for labels "OK" and "Cancel"; without a title the
    // colon goes too.
    if (!title.empty()) text = fmt::format("[dialog] {}: {}", title, TextOf(toasts->Dialog_Content_Text));
    for (const auto& [button, label] : {std::pair{&toasts->Dialog_Ok_Btn, &toasts->Dialog_Ok_Text},
                                        std::pair{&toasts->Dialog_Cancel_Btn, &toasts->Dialog_Cancel_Text}}) {
        if (button->Alive() && button->Get()->GetSceneObject().ActiveInHierarchy()) {
            text += fmt::format("  [{}]", TextOf(*label));
        }
    }
    return text + '\n';
}

bool ScreenReport::Shows(std::string_view text) const {
    for (const auto& [name, tree] : OpenWindows()) {
        if (tree.find(text) != std::string::npos) return true;
    }
    for (const std::string& toast : UnreportedToasts()) {
        if (toast.find(text) != std::string::npos) return true;
    }
    // Changes() marks text toasts as seen, so UnreportedToasts() no longer returns them;
    // recentToasts_ keeps the last report's toast lines findable until the next report replaces
    // them. Icon toasts are found only through recentToasts_.
    return DialogText().find(text) != std::string::npos || recentToasts_.find(text) != std::string::npos;
}

std::vector<std::string> ScreenReport::UnreportedToasts() const {
    std::vector<std::string> texts;
    game::PopMessageMananger* toasts = FindToasts();
    if (toasts == nullptr || !toasts->msgTextMsg.Alive()) return texts;
    const platform::FloatingNumberDisplay& display = *toasts->msgTextMsg;
    const auto& history = display.History();
    const uint64_t shown = display.ShownCount();
    // The count of toasts not yet reported, limited to what the history still holds. With 12
    // shown, 9 seen and 10 in the history, 3 are fresh and the loop reads entries 7 to 9; with 30
    // shown, all 10 are taken. The inner min keeps the unsigned subtraction from wrapping when the
    // display's count is below toastsSeen_, which then gives 0.
    const uint64_t fresh = std::min<uint64_t>(shown - std::min(shown, toastsSeen_), history.size());
    for (size_t i = history.size() - fresh; i < history.size(); ++i) texts.push_back(history[i].text);
    return texts;
}

std::string ScreenReport::NewToasts() {
    std::string out;
    for (const std::string& text : UnreportedToasts()) out += fmt::format("[toast] {}\n", text);
    game::PopMessageMananger* toasts = FindToasts();
    // Moved forward only after the texts are collected, since UnreportedToasts() measures against
    // the old value.
    if (toasts != nullptr && toasts->msgTextMsg.Alive()) toastsSeen_ = toasts->msgTextMsg->ShownCount();
    return out;
}

// Works by comparing sets of title and message pairs rather than by a counter. A toast that stays
// up is reported once, one that was absent at a report in between is reported again, and identical
// toasts up together give one line. Lines come out in sorted order, not in order of appearance.
std::string ScreenReport::NewIconToasts() {
    std::set<std::pair<std::string, std::string>> shown;
    const auto holders = game::PopMsg::FindInstances();
    if (holders.size() == 1) {
        for (game::PopMsgItem* item :
             holders.front()->GetSceneObject().GetComponentsInChildren<game::PopMsgItem>()) {
            if (item->TitleText != nullptr && item->MsgText != nullptr)
                shown.emplace(item->TitleText->text, item->MsgText->text);
        }
    }
    std::string out;
    for (const auto& toast : shown) {
        if (!iconToastsShown_.contains(toast))
            out += fmt::format("[gain] {} {}\n", toast.first, toast.second);
    }
    // Stored even when empty, so without a single holder the earlier toasts are forgotten.
    iconToastsShown_ = std::move(shown);
    return out;
}

std::string ScreenReport::Changes() {
    std::string out;
    std::map<std::string, std::string> now;
    for (auto& [name, tree] : OpenWindows()) {
        const auto before = lastWindows_.find(name);
        if (before == lastWindows_.end() || before->second != tree) out += Section(name, tree);
        // The tree is moved from here, so the comparison and the printing above must come first.
        now.emplace(name, std::move(tree));
    }
    // Needs the previous report's windows, so it runs before lastWindows_ is replaced.
    for (const auto& [name, tree] : lastWindows_) {
        if (!now.contains(name)) out += fmt::format("(closed {})\n", name);
    }
    lastWindows_ = std::move(now);
    const std::string toasts = NewToasts() + NewIconToasts();
    recentToasts_ = toasts;
    out += toasts;
    const std::string dialog = DialogText();
    if (dialog != lastDialog_ && !dialog.empty()) out += dialog;
    // An absent dialog is remembered as empty text, so the same dialog is printed again when it
    // returns after a report without it.
    lastDialog_ = dialog;
    return out;
}

// A name that matches nothing shown gives an empty text.
std::string ScreenReport::Everything(std::string_view name) const {
    std::string out;
    for (const auto& [window, tree] : OpenWindows()) {
        if (name.empty() || window == name) out += Section(window, tree);
    }
    if (name.empty() || name == "Dialog") out += DialogText();
    return out;
}

}  // namespace game_client
