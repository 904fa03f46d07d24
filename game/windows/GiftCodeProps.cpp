/*
 * Turns a gift code reply into pairs of prop id and count. A reply of the wrong shape gives an
 * empty list, while a bad element is logged and skipped, so the good ones around it still count.
 */
#include "game/windows/GiftCodeProps.h"

#include <charconv>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/engine/Console.h"

namespace game {
namespace {

// The digit test rules out the minus sign that from_chars would accept. Overflow fails too:
// "2147483648" is refused, while "007" gives 7.
bool Decimal(std::string_view text, int32_t& out) {
    if (text.empty()) return false;
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

// Splits at the first dash: "1001-5" gives 1001 and 5, while "1001--5" fails on its second part.
// On failure `out` may be half written.
bool GiftCodeProps::ParseElement(std::string_view element, std::pair<int32_t, int32_t>& out) {
    const size_t dash = element.find('-');
    if (dash == std::string_view::npos) return false;
    return Decimal(element.substr(0, dash), out.first) && Decimal(element.substr(dash + 1), out.second);
}

GiftCodeProps::Entries GiftCodeProps::Parse(std::string_view json) {
    Entries entries;
    // With exceptions turned off, malformed text comes back as a discarded value, tested next.
    const nlohmann::json document = nlohmann::json::parse(json, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        platform::Console::LogWarning("The gift code reply is no JSON object; nothing is added");
        return entries;
    }
    const auto found = document.find("propDic");
    if (found == document.end() || !found->is_array()) {
        platform::Console::LogWarning("The gift code reply has no array \"propDic\"; nothing is added");
        return entries;
    }
    for (const nlohmann::json& element : *found) {
        std::pair<int32_t, int32_t> entry;
        if (element.is_string() && ParseElement(element.get_ref<const std::string&>(), entry)) {
            entries.push_back(entry);
            continue;
        }
        platform::Console::LogWarning(
            fmt::format("The gift code reply's element {0} is no prop id-count; it is skipped",
                        element.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace)));
    }
    return entries;
}

}  // namespace game
