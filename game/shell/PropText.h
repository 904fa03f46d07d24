#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace game {

// The prop text of a push: entries joined by ";", each a prop id and a count in decimal joined by "_"
// ("1001_2;1002_5"); empty entries are skipped. Reads the entries in order into `entries` and stops at
// the first entry that is not two integers, which it returns; an empty view when every entry was
// read. Pure: any thread.
std::string_view ParsePropText(std::string_view text, std::vector<std::pair<int32_t, int32_t>>& entries);

}  // namespace game
