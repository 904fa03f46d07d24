#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/data/records/RecordColumns.h"

namespace Ashgrove::detail {

// Each column's position inside its record, from 0 at the first column after the key.
#define ASHGROVE_COLUMN_POSITION(C, Type, field, Prop, Member) Member##_Position,
#define ASHGROVE_RECORD_POSITIONS(Record, index, keyField, KeyProp, COLUMNS) \
    enum Record##Positions : uint16_t{COLUMNS(ASHGROVE_COLUMN_POSITION, ~) Record##_ColumnCount};
ASHGROVE_RECORDS(ASHGROVE_RECORD_POSITIONS)
#undef ASHGROVE_RECORD_POSITIONS
#undef ASHGROVE_COLUMN_POSITION

}  // namespace Ashgrove::detail

// The protocol number of every record column: 4096 + 1000 x table index + column position. The server
// uses the same numbers, and the member names also name the events fired for pushed root-record
// changes ("USERINFO_COIN"), so both are part of the interface. Its name on the wire has no namespace.
enum class AshgroveHashProto : uint16_t {
#define ASHGROVE_HASH_MEMBER(index, Type, field, Prop, Member) \
    Member = 4096 + 1000 * (index) + ::Ashgrove::detail::Member##_Position,
#define ASHGROVE_HASH_RECORD(Record, index, keyField, KeyProp, COLUMNS) COLUMNS(ASHGROVE_HASH_MEMBER, index)
    ASHGROVE_RECORDS(ASHGROVE_HASH_RECORD)
#undef ASHGROVE_HASH_RECORD
#undef ASHGROVE_HASH_MEMBER
};

namespace Ashgrove {

struct HashProtoEntry {
    AshgroveHashProto value;
    std::string_view name;
};

// Every member with its name, in number order (record by record, columns in order).
inline constexpr auto kHashProtoEntries = std::to_array<HashProtoEntry>({
#define ASHGROVE_HASH_ENTRY(C, Type, field, Prop, Member) {AshgroveHashProto::Member, #Member},
#define ASHGROVE_HASH_RECORD(Record, index, keyField, KeyProp, COLUMNS) COLUMNS(ASHGROVE_HASH_ENTRY, ~)
    ASHGROVE_RECORDS(ASHGROVE_HASH_RECORD)
#undef ASHGROVE_HASH_RECORD
#undef ASHGROVE_HASH_ENTRY
});

// The member name of a number ("USERINFO_COIN"), or empty for a number that names no column.
constexpr std::string_view HashProtoName(AshgroveHashProto value) {
    for (const HashProtoEntry& entry : kHashProtoEntries)
        if (entry.value == value) return entry.name;
    return {};
}

}  // namespace Ashgrove
