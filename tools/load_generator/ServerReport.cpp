/*
 * Turns the server's counters into text lines and back, sums up a whole report text, and follows a
 * process's resident memory. Each Format function has a Parse function that accepts only its exact
 * line, which lets SummariseReport sort a mixed log into records lines, traffic lines and
 * everything else. MemoryCurve works on its samples in the order they were added.
 */
#include "tools/load_generator/ServerReport.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

namespace LoadGenerator {

// The labels and their order must stay in step with the pattern in ParseTrafficLine, which matches
// them literally.
std::string FormatTrafficLine(const Net::Share::Dataflow& flow) {
    return fmt::format(
        "traffic sent={} sentBytes={} received={} receivedBytes={} resolved={} sendLoops={} receiveLoops={} "
        "outflowTotal={} inflowTotal={}",
        flow.sendNumber, flow.sendCount, flow.receiveNumber, flow.receiveCount, flow.resolveNumber,
        flow.sendLoopNum, flow.revdLoopNum, flow.outflowTotal, flow.inflowTotal);
}

bool ParseTrafficLine(std::string_view line, Net::Share::Dataflow& flow) {
    // sscanf needs a terminated text; a report line is short.
    if (line.size() > 400 || !line.starts_with("traffic ")) return false;
    const std::string text(line);
    int32_t v[7] = {};
    int64_t outflow = 0, inflow = 0;
    int used = 0;
    const int read =
        std::sscanf(text.c_str(),
                    "traffic sent=%" SCNd32 " sentBytes=%" SCNd32 " received=%" SCNd32
                    " receivedBytes=%" SCNd32 " resolved=%" SCNd32 " sendLoops=%" SCNd32
                    " receiveLoops=%" SCNd32 " outflowTotal=%" SCNd64 " inflowTotal=%" SCNd64 "%n",
                    &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &outflow, &inflow, &used);
    // %n stores how many characters were consumed and is not part of the returned count. A line
    // with nine good values and " x" behind them reads 9 but stops two characters short, so it is
    // rejected.
    if (read != 9 || static_cast<size_t>(used) != text.size()) return false;
    // `flow` is written only once the whole line has matched; a rejected line leaves it as it was.
    flow.sendNumber = v[0];
    flow.sendCount = v[1];
    flow.receiveNumber = v[2];
    flow.receiveCount = v[3];
    flow.resolveNumber = v[4];
    flow.sendLoopNum = v[5];
    flow.revdLoopNum = v[6];
    flow.outflowTotal = outflow;
    flow.inflowTotal = inflow;
    return true;
}

std::string FormatRecordsLine(const RecordCounts& c) {
    return fmt::format("records clients={} players={} users={} scene={} operations={} heap={} held={}",
                       c.clients, c.players, c.users, c.inScenes, c.operations, c.heapBytes, c.heldBytes);
}

bool ParseRecordsLine(std::string_view line, RecordCounts& c) {
    if (line.size() > 200 || !line.starts_with("records ")) return false;
    const std::string text(line);
    int64_t v[7] = {};
    int used = 0;
    const int read =
        std::sscanf(text.c_str(),
                    "records clients=%" SCNd64 " players=%" SCNd64 " users=%" SCNd64 " scene=%" SCNd64
                    " operations=%" SCNd64 " heap=%" SCNd64 " held=%" SCNd64 "%n",
                    &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &used);
    if (read != 7 || static_cast<size_t>(used) != text.size()) return false;
    // The order of the values is the field order of RecordCounts, so a field added or moved there
    // must be followed here and in the pattern.
    c = {v[0], v[1], v[2], v[3], v[4], v[5], v[6]};
    return true;
}

TrafficSummary SummariseReport(const std::string& text) {
    TrafficSummary summary;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        Net::Share::Dataflow flow;
        if (ParseRecordsLine(line, summary.records)) continue;
        if (!ParseTrafficLine(line, flow)) {
            // A line that starts like a report but does not parse lands here too, so damaged
            // reports stay visible.
            if (!line.empty()) summary.otherLines.push_back(line);
            continue;
        }
        ++summary.reports;
        // Resolved is a per-report figure and is summed; the two totals already run since the
        // start, so the last one replaces the earlier.
        summary.resolved += flow.resolveNumber;
        summary.outflowTotal = flow.outflowTotal;
        summary.inflowTotal = flow.inflowTotal;
        const bool quiet = flow.sendCount == 0 && flow.receiveCount == 0 && flow.resolveNumber == 0;
        // Any busy report starts the count again: quiet, busy, quiet, quiet gives 1, 0, 1, 2.
        summary.quietTail = quiet ? summary.quietTail + 1 : 0;
    }
    return summary;
}

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

int64_t ResidentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("VmRSS:")) return std::atoll(line.c_str() + 6);
    return 0;
}

double MemoryCurve::SlopeKiBPerMinute(double fromSeconds) const {
    // Sums for the least-squares line. Samples of 100, 110 and 120 KiB at 60, 120 and 180 s give
    // n=3, sx=6, sy=330, sxx=14, sxy=680, so the slope is (2040 - 1980) / 6 = 10 KiB per minute.
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const Sample& s : samples_) {
        if (s.seconds < fromSeconds) continue;
        const double x = s.seconds / 60.0, y = static_cast<double>(s.kib);
        n += 1, sx += x, sy += y, sxx += x * x, sxy += x * y;
    }
    const double spread = n * sxx - sx * sx;
    // The spread is zero when all samples share one time, and the division below would have no
    // meaning.
    if (n < 2 || spread <= 0) return 0;
    return (n * sxy - sx * sy) / spread;
}

int64_t MemoryCurve::FirstAfter(double fromSeconds) const {
    // Takes the first match in the order of adding, which is the earliest sample only if they were
    // added in time order.
    for (const Sample& s : samples_)
        if (s.seconds >= fromSeconds) return s.kib;
    return 0;
}

int64_t MemoryCurve::Peak() const {
    int64_t peak = 0;
    for (const Sample& s : samples_) peak = std::max(peak, s.kib);
    return peak;
}

std::string MemoryCurve::Text() const {
    std::string text;
    for (const Sample& s : samples_) text += fmt::format("{:.0f} {}\n", s.seconds, s.kib);
    return text;
}

}  // namespace LoadGenerator
