// The records the framework's servers write, as the server benchmarks' raw clients read them: the
// load generator's reader (tools/load/ServerRecords.h), and the values of a record body.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "tools/load/ServerRecords.h"

namespace bench {

using LoadGenerator::ServerRecord;

// The values of a record body read in turn (the queue notice's total and position, the identify
// reply's user id): as many as are whole, at most `most`.
inline std::vector<uint32_t> ReadValues(std::span<const uint8_t> body, size_t most) {
    std::vector<uint32_t> values;
    size_t at = 0;
    uint32_t value = 0;
    while (values.size() < most && LoadGenerator::ReadValue(body, at, value)) values.push_back(value);
    return values;
}

}  // namespace bench
