// The lossy-link fault run against a reliable-UDP server process: clients of the project's QuillClient,
// some behind a lossy relay each (loss and duplication both ways), the others on the clean loopback,
// all sending numbered reliable messages that the server sends back. Every client must get its numbers
// back exactly once and in order; then the lossy clients vanish without a word (their relays stop
// first), and the server's heartbeat must free their records, while the clean ones go on being served,
// and the next client must take a freed user id.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <asio/ip/udp.hpp>

#include "bench/load/ClientLedger.h"
#include "framework/base/scheduling/ThreadManager.h"
#include "framework/client/transports/QuillClient.h"
#include "platform/engine/TestEngine.h"
#include "tests/support/UdpRelay.h"

namespace bench {

struct QuillFigures {
    int lossy = 0, clean = 0;
    double loss = 0, duplicate = 0;
    uint64_t lossyMessages = 0, cleanMessages = 0;  // numbers that came back, in order, in all
    bool exact = true;                              // every client's numbers 0, 1, 2, ... once each
    double cleanPerSecond = 0, lossyPerSecond = 0;  // while all were connected
    uint64_t cleanAfterVanish = 0;                  // numbers the clean clients got back meanwhile
    double freedAfterSeconds = 0;
    bool freed = false, userIdReused = false;
    std::string failure;
};

class QuillFaultRunner {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr uint32_t kWindow = 8;  // messages in flight per client

    QuillFaultRunner(uint16_t port, uint32_t seed, int lossy, int clean, double loss)
        : port_(port), seed_(seed), lossy_(lossy), clean_(clean), loss_(loss) {}

    QuillFigures Run(double seconds) {
        QuillFigures f;
        f.lossy = lossy_;
        f.clean = clean_;
        f.loss = f.duplicate = loss_;
        Net::Event::ThreadManager::Initialize();
        Measure(f, seconds);
        for (auto& peer : peers_)
            if (peer.client) peer.client->Close(false, 0);
        peers_.clear();
        relays_.clear();
        Net::Event::ThreadManager::Stop();
        return f;
    }

private:
    struct Peer {
        std::unique_ptr<Net::Client::QuillClient> client;
        uint32_t sent = 0;
        std::vector<uint32_t> back;
        std::vector<uint32_t> status;
        bool lossy = false;
    };

    void Measure(QuillFigures& f, double seconds) {
        tessera::testsupport::LinkProfile profile;
        profile.loss = profile.duplicate = loss_;
        const asio::ip::udp::endpoint server(asio::ip::make_address("127.0.0.1"), port_);
        for (int i = 0; i < lossy_ + clean_; ++i) {
            Peer& peer = peers_.emplace_back();
            peer.lossy = i < lossy_;
            uint16_t target = port_;
            if (peer.lossy) {
                profile.seed = seed_ * 31 + static_cast<uint64_t>(i) * 2;
                auto reverse = profile;
                reverse.seed += 1;
                relays_.push_back(std::make_unique<tessera::testsupport::UdpRelay>(profile, reverse, server));
                target = relays_.back()->PortForA();
            }
            if (!Join(peer, target)) {
                f.failure = std::string(peer.lossy ? "a lossy" : "a clean") + " client did not log in";
                return;
            }
        }
        const uint64_t lossyBefore = Delivered(true), cleanBefore = Delivered(false);
        const auto start = Clock::now();
        Tick([&] { return Clock::now() - start >= Duration(seconds); }, seconds + 1);
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        f.lossyPerSecond = (Delivered(true) - lossyBefore) / elapsed;
        f.cleanPerSecond = (Delivered(false) - cleanBefore) / elapsed;

        // The lossy clients vanish: their relays stop first, so not even their farewell arrives.
        const ServerStatus before = Status();
        for (auto& relay : relays_) relay->Stop();
        for (auto& peer : peers_)
            if (peer.lossy) peer.client->Close(false, 0);
        const uint64_t cleanAtVanish = Delivered(false);
        const auto vanished = Clock::now();
        const auto until = vanished + std::chrono::seconds(60);
        while (Clock::now() < until) {
            const ServerStatus now = Status();
            if (now.ok && now.clients == static_cast<uint32_t>(clean_) && now.userIds == now.clients) {
                f.freed = true;
                break;
            }
        }
        f.freedAfterSeconds = std::chrono::duration<double>(Clock::now() - vanished).count();
        f.cleanAfterVanish = Delivered(false) - cleanAtVanish;
        for (const Peer& peer : peers_) {
            for (size_t n = 0; n < peer.back.size(); ++n) f.exact = f.exact && peer.back[n] == n;
            (peer.lossy ? f.lossyMessages : f.cleanMessages) += peer.back.size();
        }
        // A fresh client takes a freed user id: below the next never-used one.
        Peer& fresh = peers_.emplace_back();
        f.userIdReused = before.ok && Join(fresh, port_) &&
                         static_cast<uint32_t>(fresh.client->UID.load()) < before.nextUserId;
    }

    static Clock::duration Duration(double seconds) {
        return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    }

    // Runs the clients (frames, ticks, refilled windows) until `done`, at most `seconds`.
    template <class Done>
    bool Tick(Done&& done, double seconds) {
        const auto until = Clock::now() + Duration(seconds);
        while (!done()) {
            if (Clock::now() >= until) return false;
            engine_->RunFrame(0.0f);
            for (Peer& peer : peers_) {
                if (!peer.client || !peer.client->Connected.load()) continue;
                peer.client->NetworkTick();
                while (peer.client->Identify() == std::to_string(peer.client->UID.load()) &&
                       peer.sent < peer.back.size() + kWindow) {
                    std::vector<uint8_t> bytes(4);
                    std::memcpy(bytes.data(), &peer.sent, 4);
                    peer.client->SendRT(Net::System::NewByteArray(std::move(bytes)));
                    ++peer.sent;
                }
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }

    bool Join(Peer& peer, uint16_t port) {
        peer.client = std::make_unique<Net::Client::QuillClient>(true);
        peer.client->OnReceiveDataHandle.Add([&peer](const Net::Client::RPCModel& m) {
            if (m.cmd != kStatusCmd) return;
            const uint8_t* at = m.buffer->data() + m.index;
            if (m.count == 4) {
                uint32_t n = 0;
                std::memcpy(&n, at, 4);
                peer.back.push_back(n);
            } else {
                peer.status = ReadValues(std::span<const uint8_t>(at, static_cast<size_t>(m.count)), 5);
            }
        });
        auto connected = peer.client->Connect("127.0.0.1", port);
        if (!Tick([&] { return connected.IsCompleted(); }, 20) || !connected.Result()) return false;
        // The first ordinary message logs in; the identify reply then names the player id.
        peer.client->SendRT(Net::System::NewByteArray(std::vector<uint8_t>{'h', 'i'}));
        return Tick([&] { return peer.client->Identify() == std::to_string(peer.client->UID.load()); }, 20);
    }

    // The server's counts, asked through the last clean client.
    ServerStatus Status() {
        Peer& asker = peers_[static_cast<size_t>(lossy_ + clean_ - 1)];
        asker.status.clear();
        asker.client->SendRT(kStatusHash, Net::Client::ClientBase::CallPars{});
        ServerStatus status;
        if (Tick([&] { return asker.status.size() == 5; }, 5))
            status = {asker.status[0], asker.status[1], asker.status[2],
                      asker.status[3], asker.status[4], true};
        return status;
    }

    uint64_t Delivered(bool lossy) const {
        uint64_t total = 0;
        for (const Peer& peer : peers_)
            if (peer.lossy == lossy) total += peer.back.size();
        return total;
    }

    uint16_t port_;
    uint32_t seed_;
    int lossy_, clean_;
    double loss_;
    platform::TestEngine engine_;
    std::vector<std::unique_ptr<tessera::testsupport::UdpRelay>> relays_;
    std::deque<Peer> peers_;  // the receive callbacks hold references to their peers
};

inline void PrintQuill(int run, const QuillFigures& f) {
    if (!f.failure.empty()) {
        std::printf("QuillServer    run %d FAILED: %s\n", run, f.failure.c_str());
        return;
    }
    std::printf(
        "QuillServer    run %d: %d lossy (%.0f %% loss, %.0f %% dup) + %d clean clients; back in order, "
        "once: %s "
        "(%llu lossy, %llu clean); lossy %.0f msg/s, clean %.0f msg/s; after the lossy vanished: clean got "
        "%llu, "
        "records freed: %s after %.1f s; user id reused: %s\n",
        run, f.lossy, f.loss * 100, f.duplicate * 100, f.clean, f.exact ? "yes" : "NO",
        static_cast<unsigned long long>(f.lossyMessages), static_cast<unsigned long long>(f.cleanMessages),
        f.lossyPerSecond, f.cleanPerSecond, static_cast<unsigned long long>(f.cleanAfterVanish),
        f.freed ? "yes" : "NO", f.freedAfterSeconds, f.userIdReused ? "yes" : "NO");
    std::fflush(stdout);
}

}  // namespace bench
