// The records of a frame body as the load generator's raw clients read them from a server: any bytes
// split into records or refused, never read past their end; every record read is re-encoded and must
// give back the bytes it came from.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "bench/load/WireRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<bench::WireRecord> records;
    const bool whole = bench::SplitRecords(data, size, records);
    size_t at = 0;
    for (const auto& record : records) {
        // Kind, command, count byte, the length's bytes as they were, the body.
        if (data[at] != record.kind || data[at + 1] != record.cmd) std::abort();
        at += 3 + data[at + 2];
        for (size_t k = 0; k < record.body.size(); ++k)
            if (data[at + k] != record.body[k]) std::abort();
        at += record.body.size();
    }
    if (whole && at != size) std::abort();
    for (const auto& record : records) bench::ReadValues(record.body, 6);
    return 0;
}
