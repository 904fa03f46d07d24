#pragma once

#include <cstdint>
#include <vector>

#include "framework/serialization/ByteArray.h"
#include "platform/runtime/Exceptions.h"

namespace Net::System {

// A view on part of a byte array without a copy, as Segment::ReadAS returns it. The indexer is relative
// to the view's start but checked against the whole array's length only. A small value type; one
// thread at a time, like the array it views.
struct ArraySegment {
    ByteArray array;
    int32_t position = 0;
    int32_t count = 0;

    ArraySegment() = default;
    ArraySegment(ByteArray array_, int32_t position_, int32_t count_)
        : array(std::move(array_)), position(position_), count(count_) {}
    // The whole array: position 0, count its length.
    ArraySegment(ByteArray whole)  // NOLINT: the conversion from a byte array
        : array(std::move(whole)), count(array ? static_cast<int32_t>(array->size()) : 0) {}

    int32_t Position() const { return position; }
    void SetPosition(int32_t value) { position = value; }
    int32_t Length() const { return count; }

    uint8_t& operator[](int32_t index) const {
        if (!array)
            throw platform::NullReferenceException("Object reference not set to an instance of an object.");
        int64_t at = int64_t{position} + index;
        if (at < 0 || at >= static_cast<int64_t>(array->size())) {
            throw platform::IndexOutOfRangeException("Index was outside the bounds of the array.");
        }
        return (*array)[static_cast<size_t>(at)];
    }

    // The conversion to a byte array: the array itself, no copy.
    const ByteArray& ToByteArray() const { return array; }
};

}  // namespace Net::System
