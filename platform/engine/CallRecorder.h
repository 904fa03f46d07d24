#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <fmt/format.h>

namespace platform {

// One call made on a recorder stand-in: the operation's name and its arguments as text.
struct RecordedCall {
    std::string name;
    std::vector<std::string> args;
};

// The call log of a recorder stand-in (audio, animation, camera, light, renderer): components without a
// headless meaning keep what was called on them so that tests can assert on it. Main thread only.
class CallRecorder {
public:
    template <class... Args>
    void Record(std::string name, const Args&... args) {
        calls_.push_back(RecordedCall{std::move(name), {Text(args)...}});
    }

    const std::vector<RecordedCall>& Calls() const { return calls_; }
    size_t Count(std::string_view name) const {
        size_t count = 0;
        for (const auto& call : calls_) count += call.name == name ? 1 : 0;
        return count;
    }
    // The most recent call of that name, or null.
    const RecordedCall* Last(std::string_view name) const {
        for (auto it = calls_.rbegin(); it != calls_.rend(); ++it) {
            if (it->name == name) return &*it;
        }
        return nullptr;
    }
    void Clear() { calls_.clear(); }

    template <class T>
    static std::string Text(const T& value) {
        if constexpr (std::is_same_v<T, bool>) {
            return value ? "true" : "false";
        } else if constexpr (std::is_arithmetic_v<T>) {
            return fmt::format("{}", value);
        } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
            return std::string(std::string_view(value));
        } else {
            return value.ToString();
        }
    }

private:
    std::vector<RecordedCall> calls_;
};

}  // namespace platform
