#pragma once

#include <string_view>

#include "platform/engine/Engine.h"

namespace SrcFramework {

// The shell's types carry their full type name as the game writes it ("SrcFramework.UI.UIBase",
// "UI_Main"): the singletons name themselves in their errors and objects, and windows are keyed and
// their templates found by the short name.
template <class T>
concept NamedType = requires {
    { T::kFullTypeName } -> std::convertible_to<std::string_view>;
};

template <NamedType T>
constexpr std::string_view FullTypeName() {
    return T::kFullTypeName;
}

// The name after the last dot of the full name.
template <NamedType T>
constexpr std::string_view ShortTypeName() {
    const std::string_view full = T::kFullTypeName;
    const size_t dot = full.rfind('.');
    return dot == std::string_view::npos ? full : full.substr(dot + 1);
}

// State that the game keeps once per process in static tables (event table, window table, audio
// sources) lives once per engine here, so that a restarted player starts from empty tables as a new
// process does. Built on first use by the running engine; main thread only.
template <class State>
State& EngineStatic() {
    struct Holder {
        explicit Holder(platform::Engine&) {}
        State state;
    };
    return platform::Engine::Current().Service<Holder>().state;
}

}  // namespace SrcFramework
