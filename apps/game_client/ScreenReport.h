#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {
class SceneObject;
}

namespace game_client {

// What the player would see, as text: every open window under its type name (its active widgets, as
// the widget tree printer shows them), then toasts and the confirm dialog as they appear. Each report
// shows only what changed since the one before, so a play-through reads as a story. Main thread only.
class ScreenReport {
public:
    // What the window layers show now, bottom layer first and in drawing order: each open window under
    // its type name and each shown popup under its object name, with its tree.
    static std::vector<std::pair<std::string, std::string>> OpenWindows();
    // The scene object of an open window or popup, or of the confirm dialog ("Dialog") while it is shown.
    static platform::SceneObject* FindRoot(std::string_view name);
    // Whether an open window, the shown dialog or a toast shown since the last report holds `text`.
    bool Shows(std::string_view text) const;

    // The windows opened or changed since the last report (whole), the windows closed, then the new
    // toasts and the dialog when it appears or changes. Empty when nothing changed.
    std::string Changes();
    // Every open window in full (or only `name`), and the dialog when shown.
    std::string Everything(std::string_view name = {}) const;

private:
    static std::string DialogText();
    std::vector<std::string> UnreportedToasts() const;
    std::string NewToasts();
    std::string NewIconToasts();

    std::map<std::string, std::string> lastWindows_;
    std::string lastDialog_;
    uint64_t toastsSeen_ = 0;
    std::set<std::pair<std::string, std::string>> iconToastsShown_;
    std::string recentToasts_;
};

}  // namespace game_client
