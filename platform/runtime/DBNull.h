#pragma once

#include <cstddef>
#include <functional>

namespace platform {

// The database-null marker: a single value, used where a column or a parameter has "no value" that is
// distinct from null. All DBNull values are the same value. Has no public constructor in the platform,
// so the type registry gives it no factory; use DBNull::Value.
struct DBNull {
    static const DBNull Value;
    friend constexpr bool operator==(DBNull, DBNull) { return true; }
};

inline constexpr DBNull DBNull::Value{};

}  // namespace platform

template <>
struct std::hash<platform::DBNull> {
    size_t operator()(platform::DBNull) const noexcept { return 0; }
};
