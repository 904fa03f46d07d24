#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/serialization/share/ArgumentReader.h"
#include "platform/runtime/Boxed.h"

namespace Net::Share {

// A decoded call, produced by the RPC frame readers: method name or number and the arguments, with
// the same readers as RPCModel. `error` marks a frame whose decoding failed; receivers skip it. A
// value, used by one thread at a time.
struct FuncData : ArgumentReader<FuncData> {
    std::string name;
    uint16_t hash = 0;
    std::vector<platform::Boxed> pars;
    bool error = false;
    int32_t parsIndex = 0;

    FuncData() = default;
    FuncData(std::string func, std::vector<platform::Boxed> pars)
        : name(std::move(func)), pars(std::move(pars)) {}

    // Argument i, without moving the cursor; IndexOutOfRangeException outside the arguments.
    const platform::Boxed& operator[](int32_t i) const;
    // "{0}:{1}" with the name and the argument array's text form (its type name).
    std::string ToString() const;
};

}  // namespace Net::Share
