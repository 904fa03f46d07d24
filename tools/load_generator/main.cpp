// The soak load generator: thousands of raw TCP clients of the framework's server for a set time, with
// seeded random departures and reconnections and numbered echo messages checked end to end; the
// server's resident memory sampled as it runs; the server's own traffic report compared with the
// generator's counts at the end. Exits 0 only when every check holds.
//
//   load_generator [options]                      starts the server itself (this program with --serve
//                                                 tcp) on the first half of the cores, runs on the rest
//   load_generator --connect HOST:PORT [--server-pid PID] [--report FILE] [options]
//                                                 against a running server (memory with its pid, the
//                                                 traffic check with the report file it writes)
//   load_generator --serve tcp --report FILE [--threads N] [--online-limit N]
//
// Options: --clients N (2000) --seconds S (600) --seed N (1) --life S (mean seconds a connection stays,
// 30) --pause-ms N (longest pause before reconnecting, 2000) --window N (echoes in flight, 4)
// --interval-ms N (between two messages of a client, 50) --payload N (bytes, at least 16)
// --command local|localrt --server-threads N (4) --sample-seconds N (5) --warmup-seconds S (a fifth of
// the run) --curve FILE (the memory samples, "seconds KiB" per line).

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tools/load/ServerProcess.h"
#include "tools/load_generator/ServerReport.h"
#include "tools/load_generator/SoakFleet.h"
#include "tools/load_generator/SoakServer.h"

namespace {

using namespace LoadGenerator;

struct Options {
    FleetOptions fleet;
    bool spawn = true;
    // Stays -1 when attached to a server without --server-pid; memory is then neither sampled nor
    // reported.
    pid_t serverPid = -1;
    std::string reportPath, curvePath;
    int serverThreads = 4;
    double sampleSeconds = 5;
    // Negative means not given: Parse then puts in a fifth of the run, so 600 s of load gives 120
    // s.
    double warmupSeconds = -1;
};

// Exit code 2 keeps a run that could not begin apart from a failed one, which gives 1.
[[noreturn]] void Usage(const char* why) {
    std::fprintf(stderr, "load_generator: %s (see the head of tools/load_generator/main.cpp)\n", why);
    std::exit(2);
}

// Reads the value that follows option args[i] and leaves i on it, so the caller's loop steps on to
// the next option. The whole text must be a number: "5x" stops at the x and is refused. The bounds
// also keep the callers' casts to integer types in range; a fraction is cut there, so --clients
// 2.9 means 2.
double Number(const std::vector<std::string>& args, size_t& i, double low, double high) {
    if (i + 1 >= args.size()) Usage(("a value is missing after " + args[i]).c_str());
    char* end = nullptr;
    const double value = std::strtod(args[++i].c_str(), &end);
    if (end == args[i].c_str() || *end != '\0' || value < low || value > high)
        Usage(("bad value for " + args[i - 1]).c_str());
    return value;
}

// Goes through the arguments once, so a repeated option takes its last value. An option that takes
// text and stands last without its value matches no branch and ends as an unknown argument.
Options Parse(const std::vector<std::string>& args) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--clients")
            o.fleet.clients = static_cast<int>(Number(args, i, 1, 60000));
        else if (a == "--seconds")
            o.fleet.seconds = Number(args, i, 1, 86400);
        else if (a == "--seed")
            o.fleet.seed = static_cast<uint64_t>(Number(args, i, 0, 1e18));
        else if (a == "--life")
            o.fleet.meanLifeSeconds = Number(args, i, 0.1, 1e6);
        else if (a == "--pause-ms")
            o.fleet.maxPauseMs = static_cast<int>(Number(args, i, 0, 8000));
        else if (a == "--window")
            o.fleet.window = static_cast<int>(Number(args, i, 1, 1000));
        else if (a == "--interval-ms")
            o.fleet.intervalMs = static_cast<int>(Number(args, i, 0, 60000));
        else if (a == "--payload")
            o.fleet.payloadBytes = static_cast<int>(Number(args, i, 16, 60000));
        else if (a == "--server-threads")
            o.serverThreads = static_cast<int>(Number(args, i, 1, 256));
        else if (a == "--sample-seconds")
            o.sampleSeconds = Number(args, i, 1, 3600);
        else if (a == "--warmup-seconds")
            o.warmupSeconds = Number(args, i, 0, 86400);
        else if (a == "--server-pid")
            o.serverPid = static_cast<pid_t>(Number(args, i, 1, 1e9));
        else if (a == "--report" && i + 1 < args.size())
            o.reportPath = args[++i];
        else if (a == "--curve" && i + 1 < args.size())
            o.curvePath = args[++i];
        else if (a == "--command" && i + 1 < args.size()) {
            const std::string kind = args[++i];
            if (kind != "local" && kind != "localrt") Usage("--command is local or localrt");
            o.fleet.command = kind == "local" ? 3 : 23;
        } else if (a == "--connect" && i + 1 < args.size()) {
            const std::string target = args[++i];
            // The last colon splits the text, so a host that has colons itself stays whole:
            // "::1:9000" gives "::1" and 9000.
            const size_t colon = target.rfind(':');
            if (colon == std::string::npos) Usage("--connect HOST:PORT");
            o.fleet.host = target.substr(0, colon);
            // atoi gives 0 for text that does not begin with a number, which the range test then
            // refuses.
            const int port = std::atoi(target.c_str() + colon + 1);
            if (port <= 0 || port > 65535) Usage("bad port");
            o.fleet.port = static_cast<uint16_t>(port);
            o.spawn = false;
        } else {
            Usage(("unknown argument " + a).c_str());
        }
    }
    if (o.warmupSeconds < 0) o.warmupSeconds = o.fleet.seconds / 5;
    return o;
}

int ServeMode(const std::vector<std::string>& args) {
    ServeOptions serve;
    // Starts at 1 because args[0] is the transport word, tested after the loop together with the
    // report path, which has no default.
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--report" && i + 1 < args.size())
            serve.reportPath = args[++i];
        else if (args[i] == "--threads")
            serve.threads = static_cast<int>(Number(args, i, 1, 256));
        else if (args[i] == "--online-limit")
            serve.onlineLimit = static_cast<int>(Number(args, i, 1, 1e6));
        else
            Usage(("unknown argument " + args[i]).c_str());
    }
    if (args.empty() || args[0] != "tcp" || serve.reportPath.empty()) Usage("--serve tcp --report FILE");
    return Serve(serve);
}

// SIGTERM and the child's exit status; true for a clean stop.
bool StopChild(bench::ServerProcess& child, std::string& how) {
    // Nothing to stop: never started, or already reaped. `how` keeps the caller's text.
    if (child.pid <= 0) return true;
    int status = 0;
    // Zero means the child still runs, and only then is it signalled. A child that has already
    // ended is reaped by this call, and its own exit status is the one judged. The second waitpid
    // has no time limit, so a server that never finishes its closing holds the generator here.
    if (waitpid(child.pid, &status, WNOHANG) == 0) {
        kill(child.pid, SIGTERM);
        waitpid(child.pid, &status, 0);
    }
    // The pid has been reaped and the system may give it to another process, so it must not be
    // signalled or waited for again.
    child.pid = -1;
    if (WIFEXITED(status)) {
        how = "exit " + std::to_string(WEXITSTATUS(status));
        return WEXITSTATUS(status) == 0;
    }
    how = WIFSIGNALED(status) ? std::string("signal ") + strsignal(WTERMSIG(status)) : "unknown";
    return false;
}

// The last mark is needed because UndefinedBehaviorSanitizer's usual message reads "file:line:
// runtime error: ..." without the sanitizer's name.
bool IsSanitizerLine(const std::string& line) {
    for (const char* mark : {"AddressSanitizer", "LeakSanitizer", "ThreadSanitizer",
                             "UndefinedBehaviorSanitizer", "runtime error:"})
        if (line.find(mark) != std::string::npos) return true;
    return false;
}

// Waits (bounded) until the server has reported twice with nothing moving since the fleet closed and
// has freed every record (a lost connection's record stays for the reconnection time-out, 10 s).
TrafficSummary SettledReport(const std::string& path) {
    // Counted on entry, so that reports written while the clients were still closing cannot
    // satisfy the wait: with 610 reports now, at least 612 are needed.
    const size_t before = SummariseReport(ReadFile(path)).reports;
    TrafficSummary summary;
    // 300 rounds of 100 ms make at least 30 s, well beyond the 10 s a lost connection's record may
    // stay. When the time runs out the last summary is returned as it is, and the caller's checks
    // judge those figures.
    for (int attempt = 0; attempt < 300; ++attempt) {
        summary = SummariseReport(ReadFile(path));
        if (summary.reports >= before + 2 && summary.quietTail >= 2 && summary.records.AllFreed()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return summary;
}

// Prints each result and folds it into `ok`, which can go from true to false but not back, so one
// failure decides the run while later checks are still made and shown.
void Check(bool& ok, bool holds, const char* what) {
    std::printf("check %-44s %s\n", what, holds ? "ok" : "FAILED");
    ok = ok && holds;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "--serve")
        return ServeMode(std::vector<std::string>(args.begin() + 1, args.end()));
    Options o = Parse(args);
    // Done before the server is spawned, since a child process inherits its parent's resource
    // limits and both ends need a descriptor for each connection.
    bench::RaiseDescriptorLimit();

    bench::ServerProcess child;
    bool tempReport = false;
    const bench::CoreSplit cores = bench::CoreSplit::Halves();
    if (o.spawn) {
        if (o.reportPath.empty()) {
            // A writable array, because mkstemp replaces the X characters in place. The descriptor
            // is closed at once: only the name is needed, and the server opens the file itself in
            // append mode.
            char name[] = "/tmp/load_generator_report_XXXXXX";
            const int fd = mkstemp(name);
            if (fd < 0) Usage("cannot make a report file in /tmp");
            close(fd);
            o.reportPath = name;
            tempReport = true;
        }
        // The limit leaves room for a live connection and a kept record per client, and 1000 more:
        // 2000 clients give 5000.
        child = bench::SpawnServer(
            {"--serve", "tcp", "--report", o.reportPath, "--threads", std::to_string(o.serverThreads),
             "--online-limit", std::to_string(2 * o.fleet.clients + 1000)},
            cores);
        // Port 0 stands for a failed start. StopChild reaps what is left of the child, and the
        // report file is printed because the server's standard error goes there.
        if (child.port == 0) {
            std::string how;
            StopChild(child, how);
            std::fprintf(stderr, "load_generator: the server did not start (%s)\n%s", how.c_str(),
                         ReadFile(o.reportPath).c_str());
            return 1;
        }
        o.fleet.port = child.port;
        o.serverPid = child.pid;
        std::printf(
            "server: TcpServer in a child process (pid %d) on cores %d-%d, port %u; generator on cores "
            "%d-%d\n",
            child.pid, cores.serverFirst, cores.serverFirst + cores.serverCount - 1, child.port,
            cores.loadFirst, cores.loadFirst + cores.loadCount - 1);
    }
    std::printf(
        "load: %d clients, %.0f s, seed %llu, mean life %.1f s, pause <= %d ms, window %d, interval %d ms, "
        "payload %d B, command %u\n",
        o.fleet.clients, o.fleet.seconds, static_cast<unsigned long long>(o.fleet.seed),
        o.fleet.meanLifeSeconds, o.fleet.maxPauseMs, o.fleet.window, o.fleet.intervalMs, o.fleet.payloadBytes,
        o.fleet.command);
    // Standard output is buffered in blocks when it is a pipe or a file; without the flush these
    // lines would not show until much later.
    std::fflush(stdout);

    MemoryCurve curve, heapCurve;  // resident memory; bytes the server's allocator has handed out
    double nextSample = 0, nextPrint = 0;
    bool exitedEarly = false;
    // The callback samples memory at its own, slower pace and also watches for the death of the
    // child. It changes o.serverPid's readings into curves, so everything it captures must outlive
    // RunFleet, which returns only when the fleet has ended.
    const FleetCounts counts = RunFleet(o.fleet, [&](double seconds) {
        if (o.serverPid > 0 && seconds >= nextSample) {
            // Counted from the actual time of this sample, so a late call moves the later samples
            // along instead of causing a burst of them.
            nextSample = seconds + o.sampleSeconds;
            const int64_t kib = ResidentKiB(o.serverPid);
            if (kib > 0) curve.Add(seconds, kib);
            if (!o.reportPath.empty()) {
                // Read from the server's own report, since the heap figure can be taken only
                // inside that process. It is as old as the latest records line.
                const int64_t heap = SummariseReport(ReadFile(o.reportPath)).records.heapBytes;
                if (heap > 0) heapCurve.Add(seconds, heap / 1024);
            }
            // The comma makes both steps one statement under the if. A line is printed about once
            // a minute, but a reading of 0 is printed at every sample; it is kept out of the
            // curve.
            if (seconds >= nextPrint || kib == 0)
                nextPrint = seconds + 60,
                std::printf("t=%4.0f s  server RSS %lld KiB\n", seconds, static_cast<long long>(kib));
            std::fflush(stdout);
        }
        // This waitpid reaps the child, so its exit status is gone afterwards. Setting the pid to
        // -1 makes the later steps skip waiting for new reports and signalling, and exitedEarly
        // fails the final check on the stop.
        if (child.pid > 0 && !exitedEarly && waitpid(child.pid, nullptr, WNOHANG) == child.pid) {
            std::fprintf(stderr, "load_generator: the server exited during the run\n");
            exitedEarly = true;
            child.pid = -1;
        }
    });

    std::printf(
        "connections: %llu made, %llu resumed, %llu new, %llu logins, %llu queued, %llu refused, "
        "%llu left by closing, %llu by Disconnect\n",
        (unsigned long long)counts.connects, (unsigned long long)counts.resumed,
        (unsigned long long)counts.fresh, (unsigned long long)counts.logins,
        (unsigned long long)counts.queued, (unsigned long long)counts.refused,
        (unsigned long long)counts.leftByClosing, (unsigned long long)counts.leftByCommand);
    std::printf(
        "messages: %llu sent, %llu echoed in order (%.0f/s), %llu carried over a reconnection; "
        "lost %llu, duplicated/reordered %llu, misrouted %llu, unreadable %llu, unanswered at end %llu\n",
        (unsigned long long)counts.sent, (unsigned long long)counts.inOrder,
        counts.loadSeconds > 0 ? counts.inOrder / counts.loadSeconds : 0.0,
        (unsigned long long)counts.carried, (unsigned long long)counts.lost, (unsigned long long)counts.late,
        (unsigned long long)counts.misrouted, (unsigned long long)counts.unknown,
        (unsigned long long)counts.outstandingAtEnd);
    std::printf(
        "faults seen: %llu closed by the server, %llu closed before the identify reply, %llu lost records, "
        "%llu stream errors, "
        "%llu handshake stalls, %llu close stalls, %llu connect failures; %llu heartbeats answered, %llu "
        "other records\n",
        (unsigned long long)counts.closedByServer, (unsigned long long)counts.closedBeforeIdentify,
        (unsigned long long)counts.lostRecords, (unsigned long long)counts.streamErrors,
        (unsigned long long)counts.handshakeStalls, (unsigned long long)counts.closeStalls,
        (unsigned long long)counts.connectFailures, (unsigned long long)counts.heartbeatsAnswered,
        (unsigned long long)counts.otherRecords);

    bool ok = true;
    Check(ok, counts.Clean(), "nothing lost, duplicated, reordered or refused");
    // The memory figures are for the reader to judge; no check depends on them.
    if (o.serverPid > 0) {
        const double slope = curve.SlopeKiBPerMinute(o.warmupSeconds);
        // The second half is measured apart because growth that levels off still raises the slope
        // after the warm-up. In a 600 s run the two slopes begin at 120 s and 300 s.
        const double lateSlope = curve.SlopeKiBPerMinute(o.fleet.seconds / 2);
        std::printf(
            "memory: RSS %lld KiB after the %.0f s warm-up, %lld KiB at the end, peak %lld KiB; "
            "slope after warm-up %.1f KiB/min, over the second half %.1f KiB/min\n",
            (long long)curve.FirstAfter(o.warmupSeconds), o.warmupSeconds, (long long)curve.Last(),
            (long long)curve.Peak(), slope, lateSlope);
        if (heapCurve.Last() > 0)
            std::printf(
                "heap in use: %lld KiB after the warm-up, %lld KiB at the end; slope after warm-up %.1f "
                "KiB/min, over the second half %.1f KiB/min\n",
                (long long)heapCurve.FirstAfter(o.warmupSeconds), (long long)heapCurve.Last(),
                heapCurve.SlopeKiBPerMinute(o.warmupSeconds),
                heapCurve.SlopeKiBPerMinute(o.fleet.seconds / 2));
        if (!o.curvePath.empty()) {
            std::ofstream(o.curvePath) << curve.Text();
            std::ofstream(o.curvePath + ".heap") << heapCurve.Text();
        }
    }
    if (!o.reportPath.empty()) {
        // Waiting makes sense only while a server is there to write more reports. After an early
        // exit the file no longer grows and is read once.
        const TrafficSummary traffic =
            child.pid > 0 || !o.spawn ? SettledReport(o.reportPath) : SummariseReport(ReadFile(o.reportPath));
        std::printf(
            "traffic: server received %lld B, generator sent %llu B (+%llu B of identify requests); "
            "server sent %lld B, generator received %llu B; server handled %lld records, generator "
            "sent %llu to logged-in records (%zu reports)\n",
            (long long)traffic.inflowTotal, (unsigned long long)counts.bytesSent,
            (unsigned long long)counts.identifyBytes, (long long)traffic.outflowTotal,
            (unsigned long long)counts.bytesReceived, (long long)traffic.resolved,
            (unsigned long long)counts.recordsWhileLoggedIn, traffic.reports);
        const RecordCounts& r = traffic.records;
        std::printf(
            "records after the clients left: %lld clients, %lld players, %lld user ids, %lld in scenes, "
            "%lld scene operations queued, %lld bytes held by partial frames\n",
            (long long)r.clients, (long long)r.players, (long long)r.users, (long long)r.inScenes,
            (long long)r.operations, (long long)r.heldBytes);
        // CountRecords does not produce a negative count, so a negative value is not judged as a
        // result.
        if (r.clients >= 0) Check(ok, r.AllFreed(), "every record freed after the clients left");
        // The totals must agree to the byte, which is possible because each connection is read to
        // its end before it is closed. The identify requests are left out of the comparison and
        // only printed. Requiring a report keeps an empty file from matching a run in which
        // nothing was sent.
        Check(ok,
              traffic.reports > 0 && traffic.inflowTotal == static_cast<int64_t>(counts.bytesSent) &&
                  traffic.outflowTotal == static_cast<int64_t>(counts.bytesReceived) &&
                  traffic.resolved == static_cast<int64_t>(counts.recordsWhileLoggedIn),
              "traffic report matches the generator's counts");
    }
    // The server is stopped only now, because the settled report above needs it running.
    if (o.spawn) {
        std::string how = "exited during the run";
        // After an early exit StopChild is not called, so `how` keeps its first text for the
        // check's label.
        const bool clean = !exitedEarly && StopChild(child, how);
        Check(ok, clean, ("server stopped cleanly (" + how + ")").c_str());
        // Read again after the exit, since LeakSanitizer normally writes its findings when the
        // process ends.
        const TrafficSummary after = SummariseReport(ReadFile(o.reportPath));
        size_t sanitizer = 0;
        for (const auto& line : after.otherLines) sanitizer += IsSanitizerLine(line);
        std::printf("server log: %zu lines besides the reports\n", after.otherLines.size());
        // At most 20 lines are shown, but the sanitizer count above has gone through all of them.
        for (size_t k = 0; k < after.otherLines.size() && k < 20; ++k)
            std::printf("  | %s\n", after.otherLines[k].c_str());
        Check(ok, sanitizer == 0, "no sanitizer report from the server");
        // Only a file made here is removed; one named with --report stays.
        if (tempReport) unlink(o.reportPath.c_str());
    }
    std::printf("%s\n", ok ? "soak passed" : "soak FAILED");
    return ok ? 0 : 1;
}
