#include "game/data/config/EnumText.h"

#include <vector>

#include "platform/runtime/NumberText.h"

namespace cfg::enum_text_detail {

std::string Format(int32_t value, std::span<const EnumMember> members, bool isFlags) {
    for (const EnumMember& member : members) {
        if (member.value == value) return member.name;
    }
    if (!isFlags || value == 0) return platform::ToText(value);
    // Take the flags out from the highest down; a bit left over means the value is no combination.
    uint32_t rest = static_cast<uint32_t>(value);
    std::vector<const char*> names;
    for (auto it = members.rbegin(); it != members.rend(); ++it) {
        uint32_t flag = static_cast<uint32_t>(it->value);
        if (flag != 0 && (rest & flag) == flag) {
            rest &= ~flag;
            names.push_back(it->name);
        }
    }
    if (rest != 0) return platform::ToText(value);
    std::string text;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (!text.empty()) text += ", ";
        text += *it;
    }
    return text;
}

}  // namespace cfg::enum_text_detail
