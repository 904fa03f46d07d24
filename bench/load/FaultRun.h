// The fault run against one framework server process: steady clients keep their echo round trips
// going while other clients fail in the ways a network fails them; after each case the server's own
// counts, its descriptors and its user ids show whether every record of the failed clients was freed.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench/load/ClientLedger.h"
#include "bench/load/ProcessGauges.h"
#include "tools/load/ServerProcess.h"

namespace bench {

struct FaultCase {
    std::string name;
    int clients = 0;
    double steadyPerSecond = 0;  // echo round trips of the steady clients while the case ran
    uint64_t leastSteady = 0;    // the fewest round trips one steady client made meanwhile
    double freedAfterSeconds = 0;
    bool freed = false;  // registered clients, user ids and descriptors back where they were
    std::string note;
};

struct FaultFigures {
    std::vector<FaultCase> cases;
    int steady = 0;
    int descriptorsBefore = 0, descriptorsAfter = 0;
    bool userIdsReused = false;
    std::string failure;
};

class FaultRunner {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kSteady = 20;
    static constexpr int kFaulty = 50;
    static constexpr size_t kEchoBytes = 64;

    FaultRunner(ServerProcess& child, uint32_t seed)
        : child_(child), pool_(child.port), ledger_(pool_), random_(seed) {
        ledger_.onEcho = [this](size_t index) {
            if (index < static_cast<size_t>(kSteady)) pool_.Send(index, echo_);
        };
    }

    FaultFigures Run() {
        FaultFigures figures;
        figures.steady = kSteady;
        if (ledger_.ConnectPaced(kSteady, kSteady, 10) != 0)
            return Failed(figures, "the steady clients did not connect");
        for (size_t i = 0; i < static_cast<size_t>(kSteady); ++i)
            if (!ledger_.LogIn(i)) return Failed(figures, "a steady client did not log in");
        for (size_t i = 0; i < static_cast<size_t>(kSteady); ++i) pool_.Send(i, echo_);
        Pump(0.5);
        baseline_ = ledger_.Status(0);
        descriptors_ = OpenDescriptors(child_.pid);
        figures.descriptorsBefore = descriptors_;
        if (!baseline_.ok) return Failed(figures, "no status from the server");

        figures.cases.push_back(Case("reset mid-frame", &FaultRunner::ResetMidFrame));
        figures.cases.push_back(Case("generator killed mid-frame", &FaultRunner::KilledMidFrame));
        figures.cases.push_back(Case("never identifies", &FaultRunner::NeverIdentifies));
        figures.cases.push_back(Case("silent, no FIN", &FaultRunner::GoesSilent));
        figures.cases.push_back(Case("stops reading", &FaultRunner::StopsReading));
        figures.descriptorsAfter = OpenDescriptors(child_.pid);
        figures.userIdsReused = UserIdsReused();
        return figures;
    }

private:
    static FaultFigures Failed(FaultFigures& figures, const char* why) {
        figures.failure = why;
        return figures;
    }

    // Polls for `seconds`, the steady clients echoing.
    void Pump(double seconds) {
        ledger_.Until([] { return false; }, seconds);
    }

    uint64_t SteadyEchoes(uint64_t* least = nullptr) const {
        uint64_t total = 0, fewest = UINT64_MAX;
        for (int i = 0; i < kSteady; ++i) {
            total += ledger_.seen[i].echoes;
            fewest = std::min(fewest, ledger_.seen[i].echoes);
        }
        if (least) *least = fewest;
        return total;
    }

    // Runs one case (which returns how many clients it failed, and a note), then waits until the
    // server's counts and descriptors are back at the baseline.
    FaultCase Case(const char* name, int (FaultRunner::*body)(std::string& note)) {
        FaultCase result;
        result.name = name;
        std::vector<uint64_t> before(kSteady);
        for (int i = 0; i < kSteady; ++i) before[i] = ledger_.seen[i].echoes;
        const uint64_t total = SteadyEchoes();
        const auto start = Clock::now();
        result.clients = (this->*body)(result.note);
        const auto deadline = Clock::now() + std::chrono::seconds(40);
        while (Clock::now() < deadline) {
            Pump(0.1);
            const ServerStatus now = ledger_.Status(0);
            if (now.ok && now.clients == baseline_.clients && now.userIds == baseline_.userIds &&
                now.waiting == 0 && OpenDescriptors(child_.pid) == descriptors_) {
                result.freed = true;
                break;
            }
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        result.freedAfterSeconds = seconds;
        result.steadyPerSecond = (SteadyEchoes() - total) / seconds;
        result.leastSteady = UINT64_MAX;
        for (int i = 0; i < kSteady; ++i)
            result.leastSteady = std::min(result.leastSteady, ledger_.seen[i].echoes - before[i]);
        return result;
    }

    // `count` clients connected and identified; their first index, or -1.
    long Identified(int count) { return ledger_.ConnectPaced(static_cast<size_t>(count), 64, 10); }

    // Half of a frame: its head and part of its body.
    Bytes HalfFrame() {
        const Bytes frame = LocalFrame(256);
        std::uniform_int_distribution<size_t> cut(1, frame.size() - 1);
        return Bytes(frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(cut(random_)));
    }

    int ResetMidFrame(std::string& note) {
        const long first = Identified(kFaulty);
        if (first < 0) return note = "not identified", 0;
        for (long i = first; i < first + kFaulty; ++i) {
            ledger_.LogIn(static_cast<size_t>(i));
            pool_.Send(static_cast<size_t>(i), HalfFrame());
        }
        Pump(0.05);
        for (long i = first; i < first + kFaulty; ++i) pool_.Reset(static_cast<size_t>(i));
        return kFaulty;
    }

    // A generator process of its own connects, identifies, writes half frames and is killed.
    int KilledMidFrame(std::string& note) {
        int ready[2];
        if (pipe(ready) != 0) return note = "no pipe", 0;
        const Bytes half = HalfFrame();
        const pid_t generator = fork();
        if (generator == 0) {
            close(ready[0]);
            RawClientPool pool(child_.port);
            ClientLedger ledger(pool);
            if (ledger.ConnectPaced(kFaulty, 64, 10) == 0)
                for (size_t i = 0; i < static_cast<size_t>(kFaulty); ++i) pool.Send(i, half);
            const char done = 1;
            (void)!write(ready[1], &done, 1);
            for (;;) pause();
        }
        close(ready[1]);
        char done = 0;
        const bool started = generator > 0 && read(ready[0], &done, 1) == 1;
        close(ready[0]);
        if (generator > 0) {
            Pump(0.05);
            kill(generator, SIGKILL);
            waitpid(generator, nullptr, 0);
        }
        if (!started) note = "the generator did not start";
        return started ? kFaulty : 0;
    }

    // Connections that never send their previous user id: the server closes them after its time-out.
    int NeverIdentifies(std::string&) {
        for (int i = 0; i < kFaulty; ++i) ledger_.Connect(Bytes{});
        return kFaulty;
    }

    // Identified, then silent and not reading, the socket left open: to the server this is a peer gone
    // without FIN (loopback cannot drop segments without privileges); its heartbeat removes it.
    int GoesSilent(std::string& note) {
        const long first = Identified(kFaulty);
        if (first < 0) return note = "not identified", 0;
        for (long i = first; i < first + kFaulty; ++i) {
            ledger_.LogIn(static_cast<size_t>(i));
            pool_.SetReading(static_cast<size_t>(i), false);
        }
        silent_ = {first, first + kFaulty};
        return kFaulty;
    }

    // Logged in, not reading, sending 4 KiB echo requests until the server drops it for the output it
    // holds (or 64 MiB were sent).
    int StopsReading(std::string& note) {
        constexpr int kReaders = 3;
        const long first = Identified(kReaders);
        if (first < 0) return note = "not identified", 0;
        const Bytes request = LocalFrame(4096);
        int dropped = 0;
        for (long i = first; i < first + kReaders; ++i) {
            const size_t index = static_cast<size_t>(i);
            ledger_.LogIn(index);
            pool_.SetReading(index, false);
            for (int sent = 0; sent < 16384 && !pool_[index].ended; ++sent) {
                if (!pool_.Send(index, request)) break;
                if (sent % 32 == 0) ledger_.Poll(0);
            }
            dropped += pool_[index].ended;
        }
        note = std::to_string(dropped) + " of " + std::to_string(kReaders) + " dropped by the server";
        return kReaders;
    }

    // Fresh clients take freed user ids: the server's next never-used id does not move.
    bool UserIdsReused() {
        // The silent clients' sockets are still open here; the server has forgotten them.
        for (long i = silent_.first; i < silent_.second; ++i) pool_.Close(static_cast<size_t>(i));
        const ServerStatus before = ledger_.Status(0);
        const long first = Identified(kFaulty);
        if (first < 0 || !before.ok) return false;
        bool reused = true;
        for (long i = first; i < first + kFaulty; ++i)
            reused = reused && ledger_.seen[i].userId < before.nextUserId;
        const ServerStatus after = ledger_.Status(0);
        for (long i = first; i < first + kFaulty; ++i) pool_.Send(static_cast<size_t>(i), DisconnectFrame());
        return reused && after.ok && after.nextUserId == before.nextUserId;
    }

    ServerProcess& child_;
    RawClientPool pool_;
    ClientLedger ledger_;
    std::mt19937 random_;
    Bytes echo_ = LocalFrame(kEchoBytes);
    ServerStatus baseline_;
    int descriptors_ = 0;
    std::pair<long, long> silent_{0, 0};
};

inline FaultFigures RunFaultCases(ServerProcess& child, uint32_t seed) {
    return FaultRunner(child, seed).Run();
}

inline void PrintFaults(const char* server, int run, const FaultFigures& f) {
    if (!f.failure.empty()) {
        std::printf("%-14s run %d FAILED: %s\n", server, run, f.failure.c_str());
        return;
    }
    std::printf("%-14s run %d: %d steady clients; descriptors %d before, %d after; user ids reused: %s\n",
                server, run, f.steady, f.descriptorsBefore, f.descriptorsAfter,
                f.userIdsReused ? "yes" : "NO");
    for (const FaultCase& c : f.cases)
        std::printf("  %-28s %3d clients  steady %8.0f rt/s (least %5llu)  freed: %s after %.1f s  %s\n",
                    c.name.c_str(), c.clients, c.steadyPerSecond,
                    static_cast<unsigned long long>(c.leastSteady), c.freed ? "yes" : "NO",
                    c.freedAfterSeconds, c.note.c_str());
    std::fflush(stdout);
}

}  // namespace bench
