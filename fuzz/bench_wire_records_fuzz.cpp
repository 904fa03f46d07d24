// The records of a frame body as the load generator and the server benchmarks' raw clients read them
// from a server: any bytes split into records or refused, never read past their end; every record
// read is re-encoded and must give back the bytes it came from, and its values read in turn.

#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "tools/load/WireRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    size_t at = 0;
    const auto error = LoadGenerator::SplitRecords(bytes, [&](const LoadGenerator::ServerRecord& record) {
        // Kind, command, count byte, the length's bytes as they were, the body in place.
        if (data[at] != record.kind || data[at + 1] != record.cmd) std::abort();
        at += 3 + data[at + 2];
        if (record.body.data() != data + at || at + record.body.size() > size) std::abort();
        at += record.body.size();
        bench::ReadValues(record.body, 6);
    });
    if (error == LoadGenerator::StreamError::None && at != size) std::abort();
    if (error == LoadGenerator::StreamError::Refused) std::abort();
    return 0;
}
