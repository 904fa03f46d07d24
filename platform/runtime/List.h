#pragma once

#include <initializer_list>
#include <vector>

namespace platform {

// The growable list of the platform (System.Collections.Generic.List`1). A std::vector under its own
// name, so that the type registry can tell a list from an array: std::vector<T> is registered as the
// array "T[]", List<T> as "System.Collections.Generic.List`1[T]". Conversions both ways are moves.
template <class T>
class List : public std::vector<T> {
public:
    using std::vector<T>::vector;
    List() = default;
    List(const std::vector<T>& items) : std::vector<T>(items) {}        // NOLINT: deliberate conversion
    List(std::vector<T>&& items) : std::vector<T>(std::move(items)) {}  // NOLINT
};

}  // namespace platform
