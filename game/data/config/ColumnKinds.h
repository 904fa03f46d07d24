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

// The kinds a row's column list names (RowPattern.h), each with the type the column is stored as. The
// JSON a kind takes is ColumnReader's business.
namespace column {

template <class T>
struct Stored {
    using Type = T;
};

using Int = Stored<int32_t>;
using Long = Stored<int64_t>;
using Bool = Stored<bool>;
using String = Stored<std::string>;
// Any 32-bit integer, also one that names no member.
template <class E>
using Enum = Stored<E>;
using IntList = Stored<cfg::IntList>;
using StringList = Stored<cfg::StringList>;
using IntMap = Stored<cfg::IntMap>;
// A list of "kind_count" entry texts (EntryText): read as a list of string, then every entry is parsed
// once the whole row is read.
struct EntryList {
    using Type = cfg::StringList;
};

}  // namespace column

// The type a column of that kind is stored as.
template <class Kind>
using ColumnType = typename Kind::Type;

}  // namespace cfg
