// The load generator's reader of a server's TCP stream, fed in two pieces (as two reads): whole frames
// become records whose bodies lie inside the frame; a partial frame stays; a malformed frame stops
// the reading with its reason and stays. No error kind is documented: it reports, it never raises.

#include <vector>

#include "fuzz/FuzzSupport.h"
#include "tools/load/ServerRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::Input input(data, size);
    const size_t split = input.Byte();
    const std::vector<uint8_t> bytes = input.RestBytes();
    Fuzz::Run({}, [&] {
        std::vector<uint8_t> in(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(split, bytes.size())));
        for (int read = 0; read < 2; ++read) {
            const size_t before = in.size();
            const uint8_t* first = in.data();
            const uint8_t* end = in.data() + in.size();
            const auto error = LoadGenerator::TakeServerRecords(in, [&](const LoadGenerator::ServerRecord& r) {
                if (!r.body.empty() && (r.body.data() < first || r.body.data() + r.body.size() > end))
                    Fuzz::Finding("a record body outside its frame");
            });
            if (in.size() > before) Fuzz::Finding("the reader grew its input");
            if (error != LoadGenerator::StreamError::None) return;
            in.insert(in.end(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(split, bytes.size())), bytes.end());
        }
    });
    return 0;
}
