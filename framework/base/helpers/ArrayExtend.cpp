/*
 * Copies a checked byte range into a new vector.
 */
#include "framework/base/helpers/ArrayExtend.h"

std::vector<uint8_t> ArrayExtend::ToArray(const std::vector<uint8_t>& bytes, int32_t index, int32_t count) {
    if (count < 0) throw platform::OverflowException("Arithmetic operation resulted in an overflow.");
    if (index < 0)
        throw platform::ArgumentOutOfRangeException("sourceIndex", "Non-negative number required.");
    // The sum is taken in 64 bits so it cannot overflow. With 10 bytes, index 8 and count 3 raise,
    // while index 10 and count 0 give an empty vector.
    if (static_cast<int64_t>(index) + count > static_cast<int64_t>(bytes.size()))
        throw platform::ArgumentException(
            "Source array was not long enough. Check the source index, length, and the array's lower "
            "bounds.");
    return std::vector<uint8_t>(bytes.begin() + index, bytes.begin() + index + count);
}
