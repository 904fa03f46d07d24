#pragma once

#include <string>

namespace Net::Share {

// A byte count as a short text with a unit letter ("1.5K", "1000B"), for size displays and logs.
// Stateless; any thread.
class ByteHelper {
public:
    ByteHelper() = delete;

    // Units B, K, M, G, T, P: the size is divided by 1024 while it is at least 1024, then rounded to 2
    // decimals (ties to even) and written in the general number form followed by the unit. A size of
    // 1024^6 or more (infinity included) runs out of units: IndexOutOfRangeException.
    static std::string ToString(double size);
};

}  // namespace Net::Share
