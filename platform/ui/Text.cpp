#include "platform/ui/Text.h"

#include <array>

#include <fmt/format.h>

namespace platform::ui {

namespace {

// The length of the markup tag at the start of `rest`, or 0 when it does not start with one.
size_t TagLength(std::string_view rest) {
    static constexpr std::array<std::string_view, 5> kNames{"color", "b", "i", "size", "u"};
    const size_t close = rest.find('>');
    if (rest.empty() || rest[0] != '<' || close == std::string_view::npos) return 0;
    std::string_view inner = rest.substr(1, close - 1);
    if (!inner.empty() && inner[0] == '/') inner.remove_prefix(1);
    const size_t equals = inner.find('=');
    const std::string_view name = inner.substr(0, equals);
    for (std::string_view known : kNames) {
        if (name == known) return close + 1;
    }
    return 0;
}

}  // namespace

std::string Text::StripMarkup(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const size_t tag = text[i] == '<' ? TagLength(text.substr(i)) : 0;
        if (tag > 0) {
            i += tag;
        } else {
            result.push_back(text[i++]);
        }
    }
    return result;
}

std::string Text::Describe() const {
    std::string result = fmt::format("text \"{}\"", VisibleText());
    // Colour carries meaning in the game's labels (cleared in green, missing in red).
    if (!(color == Color::White())) result += " " + color.ToString();
    return result;
}

}  // namespace platform::ui
