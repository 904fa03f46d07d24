#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game_client {

// One user action of a play script. A widget path starts with the type name of an open window, or
// "Dialog" for the confirm dialog, followed by the path of a widget below it ("UI_Login/Btn_Login").
struct PlayAction {
    enum class Kind {
        Click,   // click PATH
        Type,    // type PATH TEXT...   (the rest of the line, may be empty)
        Toggle,  // toggle PATH
        Slide,   // slide PATH VALUE
        Select,  // select PATH INDEX   (a dropdown's option)
        Wait,    // wait SECONDS        (game time)
        // until [SECONDS] window NAME / until [SECONDS] text TEXT...: runs frames until the window is
        // open or some open window shows the text; fails after SECONDS (kDefaultUntilSeconds).
        UntilWindow,
        UntilText,
        Print,   // print [NAME]        (every open window, or one)
        Expect,  // expect PATH TEXT... (the widget's text, exactly)
    };

    Kind kind = Kind::Print;
    // 1-based line of the script.
    size_t line = 0;
    // The widget path, the window name of until/print, or empty.
    std::string target;
    // The text of type, expect and until text.
    std::string text;
    // slide's value, wait's and until's seconds, select's index.
    double number = 0;
};

// The longest an `until` waits, in game seconds, unless the line says otherwise.
inline constexpr double kDefaultUntilSeconds = 60;
// The longest any single wait may be, in game seconds (a day): a larger number is a typing error.
inline constexpr double kMaxWaitSeconds = 86400;
// Scripts are small; a larger file is refused before it is read line by line.
inline constexpr size_t kMaxScriptBytes = 1 << 20;

struct PlayScriptError {
    size_t line = 0;
    std::string message;
};

// Reads a play script: one action per line, words separated by blanks; blank lines and lines starting
// with '#' are skipped. Returns the actions, or the first error with its line.
struct PlayScript {
    std::vector<PlayAction> actions;

    static std::optional<PlayScript> Parse(std::string_view text, PlayScriptError* error = nullptr);
};

// The action's line as a person would write it back, for the report ("click UI_Login/Btn_Login").
std::string Describe(const PlayAction& action);

}  // namespace game_client
