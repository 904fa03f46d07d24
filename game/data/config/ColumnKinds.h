#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/base/collections/MyDictionary.h"

namespace cfg {

// The "map int to int" column kind: pairs in file order, a key at most once.
using IntMap = Net::System::MyDictionary<int32_t, int32_t>;
using IntList = std::vector<int32_t>;
using StringList = std::vector<std::string>;

}  // namespace cfg
