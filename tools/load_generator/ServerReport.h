// What the generator learns about the server process: its once-a-second traffic report (written by the
// generator's own server mode, one line per report) and its resident memory over time.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/client/core/NetworkState.h"

namespace LoadGenerator {

// One traffic report line: "traffic sent=.. sentBytes=.. received=.. receivedBytes=.. resolved=..
// sendLoops=.. receiveLoops=.. outflowTotal=.. inflowTotal=..".
std::string FormatTrafficLine(const Net::Share::Dataflow& flow);
// False for any other line (a server log or sanitizer line in the same file) or a malformed one.
bool ParseTrafficLine(std::string_view line, Net::Share::Dataflow& flow);

// The server's records, beside each traffic report: "records clients=.. players=.. users=.. scene=..
// operations=.. heap=.. held=.." (connected clients, logged-in players, user ids, players and queued
// operations of the scenes, the bytes the allocator has handed out and not got back, 0 where it cannot
// tell, and the bytes partial frames hold).
struct RecordCounts {
    int64_t clients = -1, players = -1, users = -1, inScenes = -1, operations = -1, heapBytes = -1,
            heldBytes = -1;
    bool AllFreed() const {
        return clients == 0 && players == 0 && users == 0 && inScenes == 0 && heldBytes == 0;
    }
};
std::string FormatRecordsLine(const RecordCounts& counts);
bool ParseRecordsLine(std::string_view line, RecordCounts& counts);

struct TrafficSummary {
    RecordCounts records;  // as of the last records line
    size_t reports = 0;
    int64_t resolved = 0;                 // records handled, summed over the reports
    int64_t outflowTotal = 0;             // bytes sent since start, as of the last report
    int64_t inflowTotal = 0;              // bytes received since start, as of the last report
    size_t quietTail = 0;                 // reports at the end in which nothing moved
    std::vector<std::string> otherLines;  // every line that is not a report (logs, sanitizer output)
};

TrafficSummary SummariseReport(const std::string& text);
// The whole file (empty when it cannot be read).
std::string ReadFile(const std::string& path);

// A process's resident memory in KiB (0 when it cannot be read).
int64_t ResidentKiB(pid_t pid);

// Resident memory samples and the slope of their least-squares line after a warm-up.
class MemoryCurve {
public:
    void Add(double seconds, int64_t kib) { samples_.push_back({seconds, kib}); }
    // KiB per minute over the samples taken at or after `fromSeconds` (0 with fewer than two).
    double SlopeKiBPerMinute(double fromSeconds) const;
    int64_t FirstAfter(double fromSeconds) const;
    int64_t Last() const { return samples_.empty() ? 0 : samples_.back().kib; }
    int64_t Peak() const;
    std::string Text() const;  // "seconds kib" per line

private:
    struct Sample {
        double seconds;
        int64_t kib;
    };
    std::vector<Sample> samples_;
};

}  // namespace LoadGenerator
