#include "apps/game_client/PlayRunner.h"

#include <charconv>
#include <cmath>
#include <thread>

#include <fmt/format.h>

#include "game/shell/UIComponent.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Text.h"
#include "platform/ui/WidgetDriver.h"

namespace game_client {
namespace {

using Kind = PlayAction::Kind;
using platform::ui::WidgetDriver;

// The descendant of `root` at `path`: names joined by '/', where "name[N]" is the N-th (from 0) of the
// children with that name (grid cells share one). Null when a step finds nothing.
const platform::SceneObject* Descend(const platform::SceneObject& root, std::string_view path) {
    const platform::SceneObject* at = &root;
    while (at != nullptr && !path.empty()) {
        const size_t slash = path.find('/');
        std::string_view step = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        size_t index = 0;
        if (const size_t open = step.find('['); open != std::string_view::npos && step.back() == ']') {
            const std::string_view digits = step.substr(open + 1, step.size() - open - 2);
            const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
            if (error != std::errc() || end != digits.data() + digits.size()) return nullptr;
            step = step.substr(0, open);
        }
        const platform::SceneObject* found = nullptr;
        for (const platform::SceneObject* child : at->Children()) {
            if (child->Name() == step && index-- == 0) {
                found = child;
                break;
            }
        }
        at = found;
    }
    return at;
}

// The widget of type W at "WINDOW/PATH", or null with the reason in `failure`.
template <class W>
W* FindWidget(const std::string& target, std::string_view kind, std::string& failure) {
    const size_t slash = target.find('/');
    const std::string window = target.substr(0, slash);
    const std::string path = slash == std::string::npos ? std::string() : target.substr(slash + 1);
    platform::SceneObject* root = ScreenReport::FindRoot(window);
    if (root == nullptr) {
        failure = fmt::format("'{}' is not open", window);
        return nullptr;
    }
    const platform::SceneObject* object = Descend(*root, path);
    if (object == nullptr) {
        failure = fmt::format("no widget '{}' in {}", path, window);
        return nullptr;
    }
    W* widget = object->GetComponent<W>();
    if (widget == nullptr) failure = fmt::format("'{}' is not a {}", target, kind);
    return widget;
}

bool Acted(bool acted, const std::string& target, std::string& failure) {
    if (!acted) failure = fmt::format("'{}' is hidden, disabled or not interactable", target);
    return acted;
}

}  // namespace

PlayRunner::PlayRunner(platform::Engine& engine, std::FILE* out, PlaySettings settings)
    : engine_(engine), out_(out), settings_(settings), nextFrame_(std::chrono::steady_clock::now()) {}

void PlayRunner::Frame() {
    if (settings_.realtime) {
        nextFrame_ += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(settings_.frameTime));
        const auto now = std::chrono::steady_clock::now();
        if (nextFrame_ > now) {
            std::this_thread::sleep_until(nextFrame_);
        } else {
            nextFrame_ = now;
        }
    }
    engine_.RunFrame(settings_.frameTime);
}

void PlayRunner::RunFor(double seconds) {
    const auto frames = static_cast<int64_t>(std::ceil(seconds / settings_.frameTime - 1e-6));
    for (int64_t i = 0; i < frames && !engine_.App().QuitRequested(); ++i) Frame();
}

bool PlayRunner::RunUntil(const std::function<bool()>& done, double seconds) {
    const auto floor = std::chrono::steady_clock::now() + settings_.untilFloor;
    const auto frames = static_cast<int64_t>(std::ceil(seconds / settings_.frameTime - 1e-6));
    for (int64_t i = 0; !done(); ++i) {
        if (engine_.App().QuitRequested()) return false;
        if (i >= frames && std::chrono::steady_clock::now() >= floor) return false;
        Frame();
    }
    return true;
}

std::string PlayRunner::ReportChanges() {
    std::string changes = report_.Changes();
    if (out_ != nullptr && !changes.empty()) {
        std::fputs(changes.c_str(), out_);
        std::fflush(out_);
    }
    return changes;
}

bool PlayRunner::Perform(const PlayAction& action, std::string& failure) {
    const std::string& target = action.target;
    switch (action.kind) {
        case Kind::Click: {
            std::string notButton;
            if (auto* button = FindWidget<platform::ui::Button>(target, "button", notButton)) {
                return Acted(WidgetDriver::Click(*button), target, failure);
            }
            auto* toggle = FindWidget<platform::ui::Toggle>(target, "button or toggle", failure);
            return toggle != nullptr && Acted(WidgetDriver::Click(*toggle), target, failure);
        }
        case Kind::Toggle: {
            auto* toggle = FindWidget<platform::ui::Toggle>(target, "toggle", failure);
            return toggle != nullptr && Acted(WidgetDriver::Click(*toggle), target, failure);
        }
        case Kind::Slide: {
            auto* slider = FindWidget<platform::ui::Slider>(target, "slider", failure);
            return slider != nullptr &&
                   Acted(WidgetDriver::Slide(*slider, static_cast<float>(action.number)), target, failure);
        }
        case Kind::Select: {
            auto* dropdown = FindWidget<platform::ui::Dropdown>(target, "drop-down list", failure);
            return dropdown != nullptr &&
                   Acted(WidgetDriver::Choose(*dropdown, static_cast<int32_t>(action.number)), target,
                         failure);
        }
        case Kind::Type: {
            auto* field = FindWidget<platform::ui::InputField>(target, "text input", failure);
            return field != nullptr && Acted(WidgetDriver::Type(*field, action.text), target, failure);
        }
        case Kind::Expect: {
            std::string shown;
            std::string notText;
            if (auto* text = FindWidget<platform::ui::Text>(target, "text", notText)) {
                shown = text->text;
            } else if (auto* field =
                           FindWidget<platform::ui::InputField>(target, "text or text input", failure)) {
                shown = field->Text();
            } else {
                return false;
            }
            if (shown == action.text) return true;
            failure = fmt::format("'{}' shows \"{}\", expected \"{}\"", target, shown, action.text);
            return false;
        }
        case Kind::Wait:
            RunFor(action.number);
            return true;
        case Kind::UntilWindow:
            if (RunUntil([&] { return ScreenReport::FindRoot(target) != nullptr; }, action.number))
                return true;
            failure = fmt::format("'{}' did not open within {} s", target, action.number);
            return false;
        case Kind::UntilText:
            if (RunUntil([&] { return report_.Shows(action.text); }, action.number)) return true;
            failure = fmt::format("\"{}\" did not appear within {} s", action.text, action.number);
            return false;
        case Kind::Print: {
            if (!target.empty() && ScreenReport::FindRoot(target) == nullptr) {
                failure = fmt::format("'{}' is not open", target);
                return false;
            }
            const std::string everything = report_.Everything(target);
            if (out_ != nullptr) std::fputs(everything.c_str(), out_);
            return true;
        }
    }
    return false;
}

bool PlayRunner::Run(const PlayScript& script, std::string& failure) {
    for (const PlayAction& action : script.actions) {
        if (out_ != nullptr) std::fprintf(out_, "> %s\n", Describe(action).c_str());
        std::string reason;
        const bool done = Perform(action, reason);
        // One frame lets what the action started show (a click's window opens on the same frame, a
        // request goes out).
        if (done && action.kind != Kind::Wait && action.kind != Kind::Print) Frame();
        ReportChanges();
        if (!done) {
            failure = fmt::format("line {}: {}: {}", action.line, Describe(action), reason);
            return false;
        }
    }
    return true;
}

}  // namespace game_client
