#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <string>
#include <vector>

#include "platform/runtime/Exceptions.h"

namespace Net::System::test_support {

// Runs `action` and checks that it raises an error of `kind` with the given message and parameter name.
inline void ExpectError(const std::function<void()>& action, platform::ExceptionKind kind,
                        const std::string& message, const std::string& paramName = {}) {
    try {
        action();
        ADD_FAILURE() << "no error raised";
    } catch (const platform::Exception& e) {
        EXPECT_EQ(e.Kind(), kind) << e.FullText();
        EXPECT_EQ(e.Message(), message) << e.FullText();
        EXPECT_EQ(e.ParamName(), paramName) << e.FullText();
    }
}

inline void ExpectKind(const std::function<void()>& action, platform::ExceptionKind kind) {
    try {
        action();
        ADD_FAILURE() << "no error raised";
    } catch (const platform::Exception& e) {
        EXPECT_EQ(e.Kind(), kind) << e.FullText();
    }
}

// A sequence that does not report its count, so the lists take it element by element.
template <typename T>
struct Uncounted {
    std::list<T> items;
    auto begin() const { return items.begin(); }
    auto end() const { return items.end(); }
};

template <typename List>
std::vector<typename List::value_type> Elements(const List& list) {
    std::vector<typename List::value_type> out;
    for (int32_t i = 0; i < list.Count(); ++i) out.push_back(list.Items()[i]);
    return out;
}

// Every slot from Count to the capacity holds the default value.
template <typename List>
bool FreeSlotsCleared(const List& list) {
    for (size_t i = static_cast<size_t>(list.Count()); i < list.Items().size(); ++i) {
        if (!(list.Items()[i] == typename List::value_type{})) return false;
    }
    return true;
}

}  // namespace Net::System::test_support
