// What the framework's server told each client of a RawClientPool: its user id and when the identify
// reply came, its place in the waiting line, a refusal, its admission from the line (and in which
// order admissions came), its echoes; and the bench servers' status call, which answers with the
// server's own counts of its records. For load runs that check admission and the freeing of records.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <thread>
#include <vector>

#include "tools/load/FrameWire.h"
#include "tools/load/RawClientPool.h"

namespace bench {

// The status call: a CallRpc under this hash, answered with a raw record of kStatusCmd whose body is
// the values of ServerStatus in value encoding.
constexpr uint16_t kStatusHash = 601;
constexpr uint8_t kStatusCmd = Net::Share::NetCmd::OtherCmd;

inline Bytes StatusBody(std::initializer_list<uint32_t> values) {
    Bytes body;
    for (const uint32_t value : values) AppendCount(body, value);
    return body;
}

inline Bytes StatusCallFrame() {
    const auto body = Net::Share::DefaultCodecs::SerializeRpc(
        Net::Share::RPCModel(Net::Share::NetCmd::CallRpc, kStatusHash, std::vector<platform::Boxed>{}));
    return Frame(Record('D', Net::Share::NetCmd::CallRpc, *body));
}

// The built-in command that removes the sender's record at once.
inline Bytes DisconnectFrame() {
    return Frame(Record('J', Net::Share::NetCmd::Disconnect, {}));
}

// The server's counts: registered clients, user ids in use, the waiting line, logged-in players, the
// next never-used user id.
struct ServerStatus {
    uint32_t clients = 0, userIds = 0, waiting = 0, players = 0, nextUserId = 0;
    bool ok = false;
};

struct ClientSeen {
    bool identified = false;
    bool loggedIn = false;  // a second identify reply: the one login sends
    uint32_t userId = 0;
    double identifyMs = 0;
    uint32_t total = 0, position = 0;  // of the last queue notice
    int notices = 0;
    bool refused = false;
    bool admitted = false;  // admitted from the waiting line
    uint64_t echoes = 0;
    bool ended = false;
};

class ClientLedger {
public:
    using Clock = std::chrono::steady_clock;

    explicit ClientLedger(RawClientPool& pool) : pool_(pool) {}

    // Starts one client; its index.
    size_t Connect(Bytes request = Bytes{0}) {
        const size_t index = pool_.Connect(std::move(request));
        seen.resize(pool_.Size());
        if (pool_[index].ended) seen[index].ended = true;
        return index;
    }

    // One round of events.
    void Poll(int timeoutMs) {
        pool_.Poll(
            timeoutMs, [this](size_t index, const ServerRecord& record) { OnRecord(index, record); },
            [this](size_t index) { seen[index].ended = true; });
    }

    // Polls until `done` holds; false at the deadline.
    template <class Done>
    bool Until(Done&& done, double seconds) {
        const auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                              std::chrono::duration<double>(seconds));
        while (!done()) {
            if (Clock::now() >= until) return false;
            Poll(5);
        }
        return true;
    }

    // Connects `count` more clients with at most `inFlight` of them not identified yet; their first
    // index, or -1 when not all were identified within `seconds`.
    long ConnectPaced(size_t count, size_t inFlight, double seconds) {
        const size_t first = pool_.Size();
        size_t started = 0;
        const auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                              std::chrono::duration<double>(seconds));
        for (;;) {
            size_t identified = 0;
            for (size_t i = first; i < first + started; ++i) identified += seen[i].identified;
            if (identified == count) return static_cast<long>(first);
            if (Clock::now() >= until) return -1;
            while (started < count && started - identified < inFlight) {
                Connect();
                ++started;
            }
            Poll(2);
        }
    }

    // Logs client `index` in (its first ordinary request): true once the login's identify reply came.
    bool LogIn(size_t index, double seconds = 10) {
        if (!pool_.Send(index, CallFrame())) return false;
        return Until([&] { return seen[index].loggedIn || seen[index].ended; }, seconds) &&
               seen[index].loggedIn;
    }

    // Asks the server for its counts through logged-in client `index`.
    ServerStatus Status(size_t index, double seconds = 10) {
        status_.clear();
        ServerStatus result;
        if (!pool_.Send(index, StatusCallFrame())) return result;
        statusFrom_ = index;
        if (!Until([&] { return !status_.empty() || seen[index].ended; }, seconds) || status_.size() < 5)
            return result;
        result = {status_[0], status_[1], status_[2], status_[3], status_[4], true};
        return result;
    }

    std::vector<ClientSeen> seen;
    std::vector<size_t> admissions;      // clients admitted from the waiting line, in the order it came
    std::function<void(size_t)> onEcho;  // called for every echo, after it is counted

private:
    void OnRecord(size_t index, const ServerRecord& record) {
        ClientSeen& client = seen[index];
        switch (record.cmd) {
            case Net::Share::NetCmd::Identify:
                if (client.identified) {
                    client.loggedIn = true;
                    break;
                }
                client.identified = true;
                client.identifyMs =
                    std::chrono::duration<double, std::milli>(Clock::now() - pool_[index].started).count();
                if (const auto values = ReadValues(record.body, 1); !values.empty())
                    client.userId = values[0];
                break;
            case Net::Share::NetCmd::QueueUp:
                if (const auto values = ReadValues(record.body, 2); values.size() == 2) {
                    client.total = values[0];
                    client.position = values[1];
                    ++client.notices;
                }
                break;
            case Net::Share::NetCmd::ServerFull:
                client.refused = true;
                break;
            case Net::Share::NetCmd::QueueCancellation:
                client.admitted = true;
                admissions.push_back(index);
                break;
            case kStatusCmd:
                if (index == statusFrom_) status_ = ReadValues(record.body, 5);
                break;
            case Net::Share::NetCmd::Local:
                ++client.echoes;
                if (onEcho) onEcho(index);
                break;
            default:
                // The bare server echoes the first request too: it counts as its login.
                if (record.kind == 'D' && record.cmd == Net::Share::NetCmd::CallRpc) client.loggedIn = true;
                break;
        }
    }

    RawClientPool& pool_;
    size_t statusFrom_ = static_cast<size_t>(-1);
    std::vector<uint32_t> status_;
};

}  // namespace bench
