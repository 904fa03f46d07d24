#pragma once

#include <vector>

#include "framework/base/collections/HashSetSafe.h"
#include "platform/runtime/Exceptions.h"

namespace Net::System {

// What a debugger shows of a HashSetSafe: its elements in slot order. Same thread rules as the set.
template <typename T, typename Comparer = EqualityComparer<T>>
class HashSetSafeDebugView {
public:
    explicit HashSetSafeDebugView(const HashSetSafe<T, Comparer>* set) : set(set) {
        if (set == nullptr) throw platform::ArgumentNullException("set");
    }

    std::vector<T> Items() const { return set->ToArray(); }

private:
    const HashSetSafe<T, Comparer>* set;
};

}  // namespace Net::System
