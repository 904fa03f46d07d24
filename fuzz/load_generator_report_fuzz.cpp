// The load generator's reading of a server's report file: any text gives a summary; a line read as a
// traffic report writes back as the same line. No error kind is documented: it never raises.

#include <string>

#include "fuzz/FuzzSupport.h"
#include "tools/load_generator/ServerReport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Fuzz::Run({}, [&] {
        const auto summary = LoadGenerator::SummariseReport(text);
        if (summary.quietTail > summary.reports) Fuzz::Finding("more quiet reports than reports");
        Net::Share::Dataflow flow;
        const std::string line = text.substr(0, text.find('\n'));
        if (LoadGenerator::ParseTrafficLine(line, flow) && LoadGenerator::FormatTrafficLine(flow) != line) {
            // Leading zeros or a sign are read but not written back: compare the values instead.
            Net::Share::Dataflow again;
            if (!LoadGenerator::ParseTrafficLine(LoadGenerator::FormatTrafficLine(flow), again) ||
                again.outflowTotal != flow.outflowTotal || again.inflowTotal != flow.inflowTotal ||
                again.resolveNumber != flow.resolveNumber)
                Fuzz::Finding("a report line does not read back");
        }
    });
    return 0;
}
