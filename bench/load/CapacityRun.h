// The capacity run against one server process: clients identified per second and the time to identify,
// resident memory per client, idle processor time, and, on the framework's servers, the waiting line as
// the clients see it on the wire (positions, the refusal, admission in order as admitted clients leave).
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/load/ClientLedger.h"
#include "bench/load/ProcessGauges.h"
#include "tools/load/ServerProcess.h"

namespace bench {

struct CapacityFigures {
    double identifiedPerSecond = 0;
    double identifyP50Ms = 0, identifyP99Ms = 0;
    double kibPerAdmitted = 0;  // resident memory with `limit` clients, per client
    double kibPerClient = 0;    // with every client held (admitted and waiting), per client
    double idleEmptyPercent = 0, idleAdmittedPercent = 0;  // of one core
    int waitingChecked = 0, admittedInOrder = 0;
    // The refused client closed its socket: the server still held its descriptor 2 s later.
    bool refusedHeld = false;
    uint32_t lastTotalBefore = 0, lastTotalAfter = 0, lastPosition = 0;
    std::string failure;  // empty when every check held
};

// The server's processor time over `seconds` of wall time, in percent of one core.
inline double IdlePercent(pid_t pid, double seconds) {
    const double before = ProcessorSeconds(pid);
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    return 100.0 * (ProcessorSeconds(pid) - before) / seconds;
}

inline void SettleThenMeasure() {
    // Lets the server finish the sends it queued before memory is read.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
}

// `clients` connect to `child`: `limit` admitted first, then the rest wait; the last is refused
// (framework servers). The bare server is measured on the admitted part only: it has no line.
inline CapacityFigures MeasureCapacity(ServerProcess& child, int clients, int limit, bool bare,
                                       double idleSeconds, uint32_t seed) {
    CapacityFigures f;
    RawClientPool pool(child.port);
    ClientLedger ledger(pool);
    const long emptyKiB = ResidentKiB(child.pid);
    f.idleEmptyPercent = IdlePercent(child.pid, idleSeconds);

    const auto start = std::chrono::steady_clock::now();
    if (ledger.ConnectPaced(static_cast<size_t>(limit), 256, 120) < 0) {
        f.failure = "the admitted clients were not all identified";
        return f;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    f.identifiedPerSecond = limit / seconds;
    std::vector<double> times;
    for (int i = 0; i < limit; ++i) times.push_back(ledger.seen[i].identifyMs);
    std::sort(times.begin(), times.end());
    f.identifyP50Ms = Percentile(times, 0.50);
    f.identifyP99Ms = Percentile(times, 0.99);
    for (int i = 0; i < limit; ++i)
        if (ledger.seen[i].notices > 0 || ledger.seen[i].refused)
            f.failure = "an admitted client was told to wait";
    SettleThenMeasure();
    f.kibPerAdmitted = static_cast<double>(ResidentKiB(child.pid) - emptyKiB) / limit;
    f.idleAdmittedPercent = IdlePercent(child.pid, idleSeconds);
    if (bare || !f.failure.empty()) return f;

    // The line: every waiting client has its notice; the positions are 1..waiting, each given with the
    // total of that moment (nobody left yet, so equal to it).
    const int waiting = clients - limit - 1;
    const long first = ledger.ConnectPaced(static_cast<size_t>(waiting), 256, 120);
    const auto noticed = [&] {
        for (int i = 0; i < waiting; ++i)
            if (ledger.seen[first + i].notices == 0) return false;
        return true;
    };
    if (first < 0 || !ledger.Until(noticed, 30)) {
        f.failure = "the waiting clients did not all get their notice";
        return f;
    }
    std::vector<size_t> byPosition(static_cast<size_t>(waiting) + 1, SIZE_MAX);
    for (int i = 0; i < waiting; ++i) {
        const ClientSeen& c = ledger.seen[first + i];
        if (c.position < 1 || c.position > static_cast<uint32_t>(waiting) ||
            byPosition[c.position] != SIZE_MAX || c.total != c.position) {
            f.failure = "positions are not 1.." + std::to_string(waiting) + " each once";
            return f;
        }
        byPosition[c.position] = first + i;
    }
    f.waitingChecked = waiting;
    SettleThenMeasure();
    f.kibPerClient = static_cast<double>(ResidentKiB(child.pid) - emptyKiB) / (clients - 1);

    const int descriptors = OpenDescriptors(child.pid);
    const size_t last = ledger.Connect();
    if (!ledger.Until([&] { return ledger.seen[last].refused; }, 30) || !ledger.seen[last].identified) {
        f.failure = "client " + std::to_string(clients) + " was not refused with ServerFull";
        return f;
    }
    pool.Close(last);
    // A refused record is neither read nor written again, so nothing sees its socket end.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    f.refusedHeld = OpenDescriptors(child.pid) > descriptors;

    // Admitted clients leave one at a time, in an order the seed picks; each admits the waiting client
    // with the next position.
    std::vector<size_t> leaving(static_cast<size_t>(limit));
    for (int i = 0; i < limit; ++i) leaving[i] = static_cast<size_t>(i);
    std::shuffle(leaving.begin(), leaving.end(), std::mt19937(seed));
    const int leaves = std::min(limit, std::min(waiting - 1, 200));
    for (int k = 1; k <= leaves; ++k) {
        if (!pool.Send(leaving[k - 1], DisconnectFrame()) ||
            !ledger.Until([&] { return ledger.admissions.size() >= static_cast<size_t>(k); }, 10)) {
            f.failure = "leave " + std::to_string(k) + " admitted nobody";
            return f;
        }
        if (ledger.admissions.back() != byPosition[k]) {
            f.failure = "leave " + std::to_string(k) + " admitted another than position " + std::to_string(k);
            return f;
        }
        ++f.admittedInOrder;
    }
    // The last in line asks again: its position stays, the total is the live count.
    const size_t lastInLine = byPosition[waiting];
    f.lastPosition = static_cast<uint32_t>(waiting);
    f.lastTotalBefore = ledger.seen[lastInLine].total;
    const int before = ledger.seen[lastInLine].notices;
    if (!pool.Send(lastInLine, CallFrame()) ||
        !ledger.Until([&] { return ledger.seen[lastInLine].notices > before; }, 10)) {
        f.failure = "the last in line got no notice again";
        return f;
    }
    f.lastTotalAfter = ledger.seen[lastInLine].total;
    if (ledger.seen[lastInLine].position != f.lastPosition ||
        f.lastTotalAfter != static_cast<uint32_t>(waiting - leaves))
        f.failure = "the notice again holds position " + std::to_string(ledger.seen[lastInLine].position) +
                    " total " + std::to_string(f.lastTotalAfter);
    return f;
}

inline void PrintCapacityHeader() {
    std::printf("%-14s %4s %10s %8s %8s %9s %9s %8s %8s  %s\n", "server", "run", "ident/s", "p50 ms",
                "p99 ms", "KiB/adm", "KiB/all", "idle0 %", "idleN %", "line");
}

inline void PrintCapacity(const char* name, int run, const CapacityFigures& f) {
    if (run == 0 && std::string(name) == "TcpServer") PrintCapacityHeader();
    std::printf("%-14s %4d %10.0f %8.2f %8.2f %9.1f %9.1f %8.2f %8.2f  ", name, run, f.identifiedPerSecond,
                f.identifyP50Ms, f.identifyP99Ms, f.kibPerAdmitted, f.kibPerClient, f.idleEmptyPercent,
                f.idleAdmittedPercent);
    if (!f.failure.empty())
        std::printf("FAILED: %s\n", f.failure.c_str());
    else if (f.waitingChecked == 0)
        std::printf("-\n");
    else
        std::printf(
            "positions 1..%d ok, ServerFull ok%s, %d admitted in order, last in line %u: total %u -> %u\n",
            f.waitingChecked, f.refusedHeld ? " (its descriptor held after it closed)" : "",
            f.admittedInOrder, f.lastPosition, f.lastTotalBefore, f.lastTotalAfter);
    std::fflush(stdout);
}

// The median of `values` and its spread (lowest and highest).
struct Spread {
    double median = 0, low = 0, high = 0;
};
inline Spread SpreadOf(std::vector<double> values) {
    if (values.empty()) return {};
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.front(), values.back()};
}

inline void PrintCapacityMedians(const std::vector<const char*>& names,
                                 const std::vector<CapacityFigures> (&all)[3]) {
    const struct {
        const char* label;
        double CapacityFigures::*field;
    } columns[] = {{"identified/s", &CapacityFigures::identifiedPerSecond},
                   {"identify p50 ms", &CapacityFigures::identifyP50Ms},
                   {"identify p99 ms", &CapacityFigures::identifyP99Ms},
                   {"KiB per admitted client", &CapacityFigures::kibPerAdmitted},
                   {"KiB per held client", &CapacityFigures::kibPerClient},
                   {"idle CPU %, no clients", &CapacityFigures::idleEmptyPercent},
                   {"idle CPU %, admitted clients", &CapacityFigures::idleAdmittedPercent}};
    std::printf("\nmedians [low..high] over the runs; ratio = server / bare Asio (medians)\n");
    std::printf("%-30s", "figure");
    for (const char* name : names) std::printf(" %-26s", name);
    std::printf(" %9s %9s\n", "tcp/bare", "iocp/bare");
    for (const auto& column : columns) {
        std::printf("%-30s", column.label);
        Spread spreads[3];
        for (int s = 0; s < 3; ++s) {
            std::vector<double> values;
            for (const auto& f : all[s])
                if (f.failure.empty()) values.push_back(f.*column.field);
            spreads[s] = SpreadOf(values);
            char cell[64];
            std::snprintf(cell, sizeof cell, "%.2f [%.2f..%.2f]", spreads[s].median, spreads[s].low,
                          spreads[s].high);
            std::printf(" %-26s", cell);
        }
        const double bare = spreads[2].median;
        std::printf(" %9.2f %9.2f\n", bare != 0 ? spreads[0].median / bare : 0,
                    bare != 0 ? spreads[1].median / bare : 0);
    }
    std::fflush(stdout);
}

}  // namespace bench
