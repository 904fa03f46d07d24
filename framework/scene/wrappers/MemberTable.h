#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "framework/scene/wrappers/WrapperMember.h"

namespace BuildComponent {

// The member table of one wrapper: its rows by member id and the length of its cache. Ids count from
// 1; a method's argument slots follow its own id; ids that no row covers below the highest are vacant.
// Built once per wrapper type and immutable; any thread may read it.
class MemberTable {
public:
    enum class IdKind { Outside, Vacant, Property, Method, Argument };

    // The rows in id order; raises when two overlap, are out of order, or the cache is too short for
    // the highest id.
    MemberTable(std::initializer_list<const MemberEntry*> rows, int32_t cacheLength);
    MemberTable(const MemberTable&) = delete;
    MemberTable& operator=(const MemberTable&) = delete;

    int32_t CacheLength() const { return cacheLength_; }
    // The highest member id, counting argument slots.
    int32_t HighestId() const { return highestId_; }
    bool HasMethods() const { return hasMethods_; }

    // What the id names: Outside for 0, negatives and ids beyond the highest.
    IdKind KindOf(int32_t id) const;
    // The property or method row whose own id is `id`, or null.
    const MemberEntry* Find(int32_t id) const;
    // The properties in id order.
    const std::vector<const PropertyEntry*>& Properties() const { return properties_; }

private:
    std::vector<const MemberEntry*> byId_;
    std::vector<IdKind> kinds_;
    std::vector<const PropertyEntry*> properties_;
    int32_t cacheLength_ = 0;
    int32_t highestId_ = 0;
    bool hasMethods_ = false;
};

}  // namespace BuildComponent
