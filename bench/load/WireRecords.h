// The records inside a frame body as the framework's servers write them: kind byte, command byte,
// the body length in value encoding (a count byte of at most 4, then that many little-endian bytes),
// the body. Read from bytes a server sent, so every length is checked against what is there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bench {

struct WireRecord {
    uint8_t kind = 0;
    uint8_t cmd = 0;
    std::vector<uint8_t> body;
};

// Reads one value-encoded unsigned number at `at` of [data, data + size); false when it runs past the
// end or its count byte is above 4.
inline bool ReadValue(const uint8_t* data, size_t size, size_t& at, uint32_t& value) {
    if (at >= size || data[at] > 4 || size - at - 1 < data[at]) return false;
    const uint8_t count = data[at++];
    value = 0;
    for (uint8_t k = 0; k < count; ++k) value |= static_cast<uint32_t>(data[at++]) << (8 * k);
    return true;
}

// Appends the records of one frame body to `out`; false (with `out` holding those read before) when
// the body does not end exactly after its last record.
inline bool SplitRecords(const uint8_t* data, size_t size, std::vector<WireRecord>& out) {
    size_t at = 0;
    while (at < size) {
        if (size - at < 3) return false;
        WireRecord record;
        record.kind = data[at];
        record.cmd = data[at + 1];
        at += 2;
        uint32_t length = 0;
        if (!ReadValue(data, size, at, length) || size - at < length) return false;
        record.body.assign(data + at, data + at + length);
        at += length;
        out.push_back(std::move(record));
    }
    return true;
}

// The values of a record body read in turn (the queue notice's total and position, the identify
// reply's user id): as many as are whole, at most `most`.
inline std::vector<uint32_t> ReadValues(const std::vector<uint8_t>& body, size_t most) {
    std::vector<uint32_t> values;
    size_t at = 0;
    uint32_t value = 0;
    while (values.size() < most && ReadValue(body.data(), body.size(), at, value)) values.push_back(value);
    return values;
}

}  // namespace bench
