#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/runtime/Exceptions.h"

namespace SrcFramework {

// Helpers over arrays whose slots may be empty (T is a handle, a shared pointer or a raw pointer; a slot
// is empty when it reads as false, as a destroyed object does) and over lists. Every draw uses the
// engine's random. Main thread only.
class ArrayExtention {
public:
    ArrayExtention() = delete;

    // The first empty slot's index, or -1.
    template <class T>
    static int32_t FindFirstNullIndex(const std::vector<T>& list) {
        for (size_t i = 0; i < list.size(); ++i) {
            if (!list[i]) return static_cast<int32_t>(i);
        }
        return -1;
    }

    // The first filled slot's index, or -1.
    template <class T>
    static int32_t FindFirstNotNullIndex(const std::vector<T>& list) {
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i]) return static_cast<int32_t>(i);
        }
        return -1;
    }

    // A new list of the filled elements in array order.
    template <class T>
    static std::vector<T> FindAllNotNull(const std::vector<T>& list) {
        std::vector<T> result;
        for (const T& element : list) {
            if (element) result.push_back(element);
        }
        return result;
    }

    // One of the filled elements, chosen uniformly; empty when none is filled.
    template <class T>
    static T FindRandomNotNull(const std::vector<T>& list) {
        const std::vector<T> filled = FindAllNotNull(list);
        if (filled.empty()) return T{};
        return filled[Draw(static_cast<int32_t>(filled.size()))];
    }

    // Stores `value` in the first empty slot; false, with nothing changed, when none is empty.
    template <class T>
    static bool FindFirstNullAndSet(std::vector<T>& list, T value) {
        const int32_t index = FindFirstNullIndex(list);
        if (index < 0) return false;
        list[static_cast<size_t>(index)] = std::move(value);
        return true;
    }

    // The number of filled slots.
    template <class T>
    static int32_t FindNum(const std::vector<T>& list) {
        int32_t count = 0;
        for (const T& element : list) count += element ? 1 : 0;
        return count;
    }

    // Empties every slot.
    template <class T>
    static void SetNull(std::vector<T>& list) {
        for (T& element : list) element = T{};
    }

    // An element chosen uniformly; the element type's default when the list is missing or empty.
    template <class T>
    static T Random(const std::shared_ptr<std::vector<T>>& list) {
        if (list == nullptr || list->empty()) return T{};
        return (*list)[Draw(static_cast<int32_t>(list->size()))];
    }

    // The given list itself when `count` is at least its size; otherwise a copy shuffled by SortRandom
    // and cut to its first `count` elements.
    template <class T>
    static std::shared_ptr<std::vector<T>> RandomN(const std::shared_ptr<std::vector<T>>& list,
                                                   int32_t count) {
        if (list == nullptr) throw platform::NullReferenceException("RandomN was given no list.");
        if (count >= static_cast<int64_t>(list->size())) return list;
        auto copy = std::make_shared<std::vector<T>>(*list);
        SortRandom(copy);
        copy->resize(count > 0 ? static_cast<size_t>(count) : 0);
        return copy;
    }

    // Shuffles in place and returns the same list: for i from the last position down to 1, swaps the
    // element at i with one drawn from positions 0 to i - 1, so every element leaves its place.
    template <class T>
    static const std::shared_ptr<std::vector<T>>& SortRandom(const std::shared_ptr<std::vector<T>>& list) {
        if (list == nullptr) throw platform::NullReferenceException("SortRandom was given no list.");
        std::vector<T>& items = *list;
        for (size_t i = items.size(); i-- > 1;) {
            const auto j = static_cast<size_t>(Draw(static_cast<int32_t>(i)));
            std::swap(items[i], items[j]);
        }
        return list;
    }

private:
    // A position from 0 to count - 1.
    static int32_t Draw(int32_t count) {
        return platform::Random::Of(platform::Engine::Current()).Range(0, count);
    }
};

}  // namespace SrcFramework
