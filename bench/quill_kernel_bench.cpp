// Reliable delivery over the lossy loopback relay (tests/support): the reliable-UDP kernel with its
// defaults and with Quick flow and a lower RTO, beside ENet's reliable channel (when built with it), over
// the same relay with the same sizes and schedule. Two workloads: one 4 MiB package (goodput) and 10000
// messages of 32 bytes, 10 every 10 ms (latency from hand-over to delivery). Delay is 30 ms plus up to
// 32 ms of jitter each way (60-124 ms round trip); loss 0, 1, 10 and 25 % each way.
//
// The Virtual/ cases run the kernel as it is ("after") and as it was before its sender's rework
// ("before", bench/kernel/BaselineQuillKernel.h) over the in-process seeded link in virtual time: a
// stream of 1000 messages of 100-1200 bytes, one every 20 ms, and a 4 MiB bulk in 16 KiB packages, at
// 0, 10, 25 % loss and 25 % loss with 25 % duplication (60-124 ms round trip), and at 300-400 ms round
// trip without loss; medians of 10 seeds. Memory/ streams for an hour of virtual time at 10 % loss.
// ENet runs on real sockets and its own clock, so it appears only in the relay cases.
//
// Every relay run stops after TESSERA_BENCH_BUDGET_S seconds (default 15) and reports what was delivered by
// then ("finished" 0); the kernel's bulk goodput then comes from its last progress report. Each run is
// one iteration in real time: the figures are the counters.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bench/kernel/BaselineQuillKernel.h"
#include "bench/kernel/VirtualLinkRun.h"
#include "framework/serialization/BufferPool.h"
#include "tests/support/KernelSocket.h"
#include "tests/support/SeededRandom.h"
#include "tests/support/UdpRelay.h"

#ifdef TESSERA_HAVE_ENET
#include <enet/enet.h>
#endif

namespace {

using tessera::testsupport::Checksum64;
using tessera::testsupport::KernelSocket;
using tessera::testsupport::LinkProfile;
using tessera::testsupport::UdpRelay;
using Clock = std::chrono::steady_clock;

constexpr size_t kBulkBytes = 4u << 20;
constexpr int kMessages = 10000;
constexpr size_t kMessageBytes = 32;
// The game's pace: a batch of 10 messages every 10 ms (1000 per second, 10 s in all).
constexpr int kBatchMessages = 10;
constexpr int kBatchIntervalMs = 10;
constexpr int32_t kQuickRto = 250;

double BudgetSeconds() {
    const char* text = std::getenv("TESSERA_BENCH_BUDGET_S");
    const double value = text != nullptr ? std::atof(text) : 0;
    return value > 0 ? value : 15;
}

LinkProfile Profile(double loss, uint64_t seed) {
    LinkProfile p;
    p.loss = loss;
    p.delayMs = 30;
    p.jitterMs = 32;
    p.seed = seed;
    return p;
}

// What is sent when, and the check of what arrives: content by checksum, order, latency.
class Workload {
public:
    explicit Workload(bool bulk) : bulk_(bulk) {
        if (bulk_) {
            tessera::testsupport::SeededRandom random(42);
            payload_.resize(kBulkBytes);
            for (auto& b : payload_) b = static_cast<uint8_t>(random.Next());
            checksum_ = Checksum64(payload_.data(), payload_.size());
        }
    }

    // Packages due by now, as the client hands them over: everything queued since the last step becomes
    // one package (ENet gets every message as a packet of its own).
    std::vector<std::vector<uint8_t>> Due(double elapsedMs) {
        std::vector<std::vector<uint8_t>> due;
        if (bulk_) {
            if (!bulkSent_) due.push_back(payload_);
            bulkSent_ = true;
            return due;
        }
        const int until =
            std::min(kMessages, (static_cast<int>(elapsedMs) / kBatchIntervalMs + 1) * kBatchMessages);
        if (nextMessage_ >= until) return due;
        due.emplace_back();
        for (; nextMessage_ < until; ++nextMessage_) {
            uint8_t record[kMessageBytes] = {};
            const auto index = static_cast<uint32_t>(nextMessage_);
            const double sentAt = elapsedMs;
            std::memcpy(record, &index, 4);
            std::memcpy(record + 8, &sentAt, 8);
            const uint64_t sum = Checksum64(record, 24);
            std::memcpy(record + 24, &sum, 8);
            due.back().insert(due.back().end(), record, record + kMessageBytes);
        }
        return due;
    }

    void Delivered(const uint8_t* data, size_t size, double elapsedMs) {
        if (bulk_) {
            ok_ = ok_ && size == payload_.size() && Checksum64(data, size) == checksum_;
            bulkDone_ = true;
            doneAt_ = elapsedMs;
            return;
        }
        ok_ = ok_ && size % kMessageBytes == 0;
        for (size_t at = 0; at + kMessageBytes <= size; at += kMessageBytes) {
            uint32_t index;
            double sentAt;
            uint64_t sum;
            std::memcpy(&index, data + at, 4);
            std::memcpy(&sentAt, data + at + 8, 8);
            std::memcpy(&sum, data + at + 24, 8);
            ok_ = ok_ && sum == Checksum64(data + at, 24) && index == latencies_.size();
            latencies_.push_back(elapsedMs - sentAt);
        }
        if (latencies_.size() == static_cast<size_t>(kMessages)) doneAt_ = elapsedMs;
    }
    // The share of the bulk package received, from a progress report (0 to 1).
    void Progress(double share) { bulkShare_ = share; }

    bool Done() const { return bulk_ ? bulkDone_ : latencies_.size() == static_cast<size_t>(kMessages); }

    void Report(benchmark::State& state, double elapsedMs) {
        state.counters["finished"] = Done() ? 1 : 0;
        state.counters["content_ok"] = ok_ ? 1 : 0;
        if (!ok_) state.SkipWithError("delivered content differs from what was sent");
        if (bulk_) {
            const double share = bulkDone_ ? 1.0 : bulkShare_;
            const double seconds = (bulkDone_ ? doneAt_ : elapsedMs) / 1000.0;
            state.counters["goodput_KiB/s"] = share * static_cast<double>(kBulkBytes) / 1024.0 / seconds;
            state.counters["delivered_%"] = share * 100;
            return;
        }
        std::vector<double> sorted = latencies_;
        std::sort(sorted.begin(), sorted.end());
        double sum = 0;
        for (double v : sorted) sum += v;
        state.counters["delivered_%"] = 100.0 * static_cast<double>(sorted.size()) / kMessages;
        if (sorted.empty()) return;
        state.counters["lat_avg_ms"] = sum / static_cast<double>(sorted.size());
        state.counters["lat_p99_ms"] = sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
        state.counters["lat_max_ms"] = sorted.back();
    }

private:
    bool bulk_;
    std::vector<uint8_t> payload_;
    uint64_t checksum_ = 0;
    bool bulkSent_ = false;
    bool bulkDone_ = false;
    double bulkShare_ = 0;
    int nextMessage_ = 0;
    std::vector<double> latencies_;
    double doneAt_ = 0;
    bool ok_ = true;
};

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void RunKernel(benchmark::State& state, double loss, bool quick, bool bulk) {
    for (auto _ : state) {
        asio::io_context io;
        KernelSocket sender(io), receiver(io);
        UdpRelay relay(Profile(loss, 1), Profile(loss, 2), receiver.LocalEndpoint());
        sender.SetTarget({asio::ip::address_v4::loopback(), relay.PortForA()});
        receiver.SetTarget({asio::ip::address_v4::loopback(), relay.PortForB()});
        if (quick) {
            for (KernelSocket* side : {&sender, &receiver}) {
                side->kernel.SetFlowControl(Net::Share::FlowControlMode::Quick);
                side->kernel.SetRTO(kQuickRto);
            }
        }
        Workload work(bulk);
        receiver.kernel.SetOnRevdProgress(
            [&](const Net::Share::RTProgress& p) { work.Progress(static_cast<double>(p.progress) / 100.0); });
        const double budgetMs = BudgetSeconds() * 1000;
        const auto start = Clock::now();
        double elapsed = 0;
        while (!work.Done() && elapsed < budgetMs) {
            for (auto& package : work.Due(elapsed))
                sender.kernel.Send(Net::System::NewByteArray(std::move(package)));
            sender.kernel.Update();
            receiver.kernel.Update();
            tessera::testsupport::WaitReadable({sender.NativeHandle(), receiver.NativeHandle()}, 1);
            sender.Pump();
            receiver.Pump();
            elapsed = MsSince(start);
            Net::System::SegmentPtr buffer;
            while (int32_t count = receiver.kernel.Receive(buffer)) {
                work.Delivered(buffer->Buffer()->data() + buffer->Offset(), static_cast<size_t>(count),
                               elapsed);
                Net::System::BufferPool::Push(buffer);
            }
        }
        state.SetIterationTime(elapsed / 1000.0);
        work.Report(state, elapsed);
    }
}

#ifdef TESSERA_HAVE_ENET
// ENet's reliable channel 0 between a client and a server host, the client connecting through the relay.
void RunEnet(benchmark::State& state, double loss, bool bulk) {
    static const bool initialised = enet_initialize() == 0;
    if (!initialised) {
        state.SkipWithError("enet_initialize failed");
        return;
    }
    for (auto _ : state) {
        ENetAddress local{};
        enet_address_set_host(&local, "127.0.0.1");
        local.port = 0;
        ENetHost* server = enet_host_create(&local, 1, 1, 0, 0);
        ENetAddress bound{};
        enet_socket_get_address(server->socket, &bound);
        UdpRelay relay(Profile(loss, 1), Profile(loss, 2),
                       {asio::ip::address_v4::loopback(), static_cast<uint16_t>(bound.port)});
        ENetHost* client = enet_host_create(nullptr, 1, 1, 0, 0);
        ENetAddress to{};
        enet_address_set_host(&to, "127.0.0.1");
        to.port = relay.PortForA();
        ENetPeer* peer = enet_host_connect(client, &to, 1, 0);

        Workload work(bulk);
        const double budgetMs = BudgetSeconds() * 1000;
        bool connected = false;
        const auto connectStart = Clock::now();
        // The handshake is not timed: the kernel has none.
        while (!connected && MsSince(connectStart) < budgetMs) {
            ENetEvent event;
            while (enet_host_service(server, &event, 0) > 0) {
            }
            while (enet_host_service(client, &event, 0) > 0)
                connected |= event.type == ENET_EVENT_TYPE_CONNECT;
            tessera::testsupport::WaitReadable({server->socket, client->socket}, 1);
        }
        const auto start = Clock::now();
        double elapsed = 0;
        while (connected && !work.Done() && elapsed < budgetMs) {
            for (auto& package : work.Due(elapsed)) {
                const size_t each = bulk ? package.size() : kMessageBytes;
                for (size_t at = 0; at < package.size(); at += each) {
                    enet_peer_send(peer, 0,
                                   enet_packet_create(package.data() + at, each, ENET_PACKET_FLAG_RELIABLE));
                }
            }
            ENetEvent event;
            while (enet_host_service(client, &event, 0) > 0) {
                if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
            }
            tessera::testsupport::WaitReadable({server->socket, client->socket}, 1);
            elapsed = MsSince(start);
            while (enet_host_service(server, &event, 0) > 0) {
                if (event.type != ENET_EVENT_TYPE_RECEIVE) continue;
                work.Delivered(event.packet->data, event.packet->dataLength, elapsed);
                enet_packet_destroy(event.packet);
            }
        }
        state.SetIterationTime(std::max(elapsed, 1.0) / 1000.0);
        if (!connected) state.SkipWithError("ENet did not connect within the budget");
        work.Report(state, elapsed);
        enet_peer_reset(peer);
        enet_host_destroy(client);
        enet_host_destroy(server);
    }
}
#endif

// ---- Virtual time --------------------------------------------------------------------------------------

constexpr int kSeeds = 10;

LinkProfile VirtualLink(double loss, double duplicate, uint32_t delayMs, uint32_t jitterMs) {
    LinkProfile p;
    p.loss = loss;
    p.duplicate = duplicate;
    p.delayMs = delayMs;
    p.jitterMs = jitterMs;
    return p;
}

void Report(benchmark::State& state, const bench::kernel::VirtualResult& r, bool bulk, bool memory) {
    if (!r.ok) state.SkipWithError("delivered content differs from what was sent, or a Send was refused");
    state.counters["delivered_%"] = r.deliveredShare * 100;
    state.counters["wire_per_payload"] = r.wirePerPayload;
    if (bulk) {
        state.counters["goodput_KiB/s"] = r.goodputKiBs;
    } else {
        state.counters["lat_avg_ms"] = r.latAvg;
        state.counters["lat_p50_ms"] = r.latP50;
        state.counters["lat_p99_ms"] = r.latP99;
        state.counters["lat_max_ms"] = r.latMax;
        state.counters["frames_per_msg"] = r.framesPerMessage;
    }
    if (memory) {
        state.counters["mem_mid_KiB"] = r.memoryMidKiB;
        state.counters["mem_end_KiB"] = r.memoryEndKiB;
        state.counters["mem_max_KiB"] = r.memoryMaxKiB;
        state.counters["undelivered_KiB"] = r.undeliveredKiB;
    }
}

template <class Kernel>
void RunVirtualCase(benchmark::State& state, const bench::kernel::VirtualCase& c, int seeds) {
    for (auto _ : state) {
        const auto start = Clock::now();
        const auto r = bench::kernel::MedianOverSeeds<Kernel>(c, seeds);
        state.SetIterationTime(MsSince(start) / 1000.0);
        Report(state, r, c.work == bench::kernel::Work::Bulk, c.sampleMemory);
    }
}

const bool registeredVirtual = [] {
    using bench::kernel::VirtualCase;
    using bench::kernel::Work;
    struct Link {
        const char* name;
        LinkProfile profile;
    };
    const Link links[] = {
        {"loss:0%", VirtualLink(0, 0, 30, 32)},
        {"loss:10%", VirtualLink(0.10, 0, 30, 32)},
        {"loss:25%", VirtualLink(0.25, 0, 30, 32)},
        {"loss:25%+dup:25%", VirtualLink(0.25, 0.25, 30, 32)},
        {"rtt:300-400/loss:0%", VirtualLink(0, 0, 150, 50)},
    };
    auto add = [](const std::string& name, std::function<void(benchmark::State&)> run) {
        benchmark::RegisterBenchmark(name.c_str(), run)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    };
    for (Work work : {Work::Stream, Work::Bulk}) {
        for (const Link& link : links) {
            for (bool quick : {false, true}) {
                VirtualCase c;
                c.work = work;
                c.link = link.profile;
                c.quick = quick;
                c.budgetMs = work == Work::Bulk ? 60'000 : 120'000;
                const std::string name = std::string("Virtual/") +
                                         (work == Work::Bulk ? "Bulk4MiB/" : "Stream1000/") + link.name +
                                         (quick ? "/quick_rto200" : "/default");
                add(name + "/before", [c](benchmark::State& s) {
                    RunVirtualCase<Net::Share::Baseline::BaselineQuillKernel>(s, c, kSeeds);
                });
                add(name + "/after",
                    [c](benchmark::State& s) { RunVirtualCase<Net::Share::QuillKernel>(s, c, kSeeds); });
            }
        }
    }
    // An hour at 50 messages a second and 10 % loss with the defaults: does what the kernels hold stay flat?
    VirtualCase hour;
    hour.link = links[1].profile;
    hour.messages = 180'000;
    hour.budgetMs = 3'600'000;
    hour.sampleMemory = true;
    add("Memory/Stream1h/loss:10%/default/before", [hour](benchmark::State& s) {
        RunVirtualCase<Net::Share::Baseline::BaselineQuillKernel>(s, hour, 1);
    });
    add("Memory/Stream1h/loss:10%/default/after",
        [hour](benchmark::State& s) { RunVirtualCase<Net::Share::QuillKernel>(s, hour, 1); });
    return true;
}();

// ---- Loopback relay ------------------------------------------------------------------------------------

const bool registered = [] {
    for (bool bulk : {true, false}) {
        for (int lossPercent : {0, 1, 10, 25}) {
            const double loss = lossPercent / 100.0;
            const std::string prefix = std::string(bulk ? "Bulk4MiB" : "Messages10000") +
                                       "/loss:" + std::to_string(lossPercent) + "%/";
            auto add = [&](const std::string& name, std::function<void(benchmark::State&)> run) {
                benchmark::RegisterBenchmark((prefix + name).c_str(), run)
                    ->Iterations(1)
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond);
            };
            add("Quill_default", [=](benchmark::State& s) { RunKernel(s, loss, false, bulk); });
            add("Quill_quick_rto250", [=](benchmark::State& s) { RunKernel(s, loss, true, bulk); });
#ifdef TESSERA_HAVE_ENET
            add("ENet_reliable", [=](benchmark::State& s) { RunEnet(s, loss, bulk); });
#endif
        }
    }
    return true;
}();

}  // namespace
