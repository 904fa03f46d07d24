/*
 * Checks a wrapper's rows once, while building the table, and then answers lookups by plain
 * indexing. Two vectors run parallel by id, one with the kind and one with the row, and Find
 * consults the kind before it returns a row.
 */
#include "framework/scene/wrappers/MemberTable.h"

#include <fmt/format.h>

#include "platform/runtime/Exceptions.h"

namespace BuildComponent {

MemberTable::MemberTable(std::initializer_list<const MemberEntry*> rows, int32_t cacheLength)
    : cacheLength_(cacheLength) {
    for (const MemberEntry* row : rows) {
        const int32_t first = row->Id();
        const int32_t last = first + row->ArgCount();
        // highestId_ starts at 0, so the first id must be at least 1. A row 20 with two arguments
        // ends at 22, and the next may start at 23.
        if (first <= highestId_) {
            throw platform::InvalidOperationException(
                fmt::format("Member id {0} is out of order or overlaps the member before it.", first));
        }
        highestId_ = last;
        byId_.resize(static_cast<size_t>(last) + 1, nullptr);
        kinds_.resize(static_cast<size_t>(last) + 1, IdKind::Vacant);
        byId_[static_cast<size_t>(first)] = row;
        if (const PropertyEntry* property = row->AsProperty()) {
            kinds_[static_cast<size_t>(first)] = IdKind::Property;
            properties_.push_back(property);
        } else {
            kinds_[static_cast<size_t>(first)] = IdKind::Method;
            hasMethods_ = true;
            for (int32_t slot = first + 1; slot <= last; ++slot)
                kinds_[static_cast<size_t>(slot)] = IdKind::Argument;
        }
    }
    // Slot 0 counts towards the length although no member uses it: highest id 40 needs 41 slots.
    if (cacheLength_ < highestId_ + 1) {
        throw platform::InvalidOperationException(
            fmt::format("A cache of {0} slots cannot hold member id {1}.", cacheLength_, highestId_));
    }
}

MemberTable::IdKind MemberTable::KindOf(int32_t id) const {
    if (id <= 0 || id > highestId_) return IdKind::Outside;
    return kinds_[static_cast<size_t>(id)];
}

const MemberEntry* MemberTable::Find(int32_t id) const {
    const IdKind kind = KindOf(id);
    if (kind != IdKind::Property && kind != IdKind::Method) return nullptr;
    return byId_[static_cast<size_t>(id)];
}

}  // namespace BuildComponent
