#pragma once

#include <cstdint>

#include "framework/base/helpers/CollectionAccess.h"

// Counted and element loops with a callback. Stateless; any thread, while the list does not change.
class Loop {
public:
    Loop() = default;

    // index(0) ... index(count - 1).
    template <class Action>
    static void For(int32_t count, Action&& index) {
        for (int32_t i = 0; i < count; ++i) index(i);
    }

    // obj on every element in index order; the count is read before every step.
    template <class List, class Action>
    static void Foreach(List& list, Action&& obj) {
        for (int32_t i = 0; i < collection_access::Count(list); ++i) obj(collection_access::At(list, i));
    }
};
