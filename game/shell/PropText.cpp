/*
 * Splits a prop text into number pairs without copying it, cutting one entry off the front per
 * pass.
 */
#include "game/shell/PropText.h"

#include <charconv>

namespace game {

namespace {

bool ParseInt(std::string_view text, int32_t& value) {
    if (text.empty()) return false;
    // from_chars stops quietly at the first non-digit, so the end check is what rejects "12x".
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::string_view ParsePropText(std::string_view text, std::vector<std::pair<int32_t, int32_t>>& entries) {
    while (!text.empty()) {
        const size_t end = text.find(';');
        const std::string_view part = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (part.empty()) continue;
        const size_t underscore = part.find('_');
        int32_t id = 0;
        int32_t count = 0;
        // "1_2_3" splits at the first underscore and fails on "2_3". Pairs read before the bad
        // entry stay in the list.
        if (underscore == std::string_view::npos || !ParseInt(part.substr(0, underscore), id) ||
            !ParseInt(part.substr(underscore + 1), count))
            return part;
        entries.emplace_back(id, count);
    }
    return {};
}

}  // namespace game
