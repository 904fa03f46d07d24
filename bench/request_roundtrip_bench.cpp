// Request round trips over loopback TCP: ClientBase::Call against a frame-echo server (an echoed call
// record is an answer under the same number), beside a bare asio echo of the same bytes. Reports the
// p50/p99 latency of one request and the requests per second of 1 and 100 clients.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <asio/connect.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/read.hpp>
#include <asio/write.hpp>

#include "framework/base/helpers/CRCHelper.h"
#include "framework/base/scheduling/ThreadManager.h"
#include "framework/client/core/ShareTypes.h"
#include "framework/client/transports/TcpClient.h"
#include "framework/serialization/NetConvert.h"
#include "framework/serialization/share/NetCmd.h"
#include "platform/engine/TestEngine.h"
#include "platform/runtime/Boxed.h"

namespace {

using asio::ip::tcp;
using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

constexpr uint16_t kRequest = 311;

void AppendCount(Bytes& out, uint32_t value) {
    uint8_t n = 0;
    for (uint32_t v = value; v != 0; v >>= 8) ++n;
    out.push_back(n);
    for (uint8_t k = 0; k < n; ++k) out.push_back(static_cast<uint8_t>(value >> (8 * k)));
}

Bytes Frame(const Bytes& body) {
    const auto length = static_cast<uint32_t>(body.size());
    Bytes out{static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
              static_cast<uint8_t>(length >> 16), static_cast<uint8_t>(length >> 24)};
    out.push_back(Net::Helper::CRCHelper::CRC8(out.data(), 0, 4));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// The identify reply: a raw record ('J', command 18) with the user id and an identity text.
Bytes IdentifyReply(uint32_t uid) {
    Bytes payload;
    AppendCount(payload, uid);
    const std::string identity = "bench-" + std::to_string(uid);
    AppendCount(payload, static_cast<uint32_t>(identity.size()));
    payload.insert(payload.end(), identity.begin(), identity.end());
    Bytes record{'J', 18};
    AppendCount(record, static_cast<uint32_t>(payload.size()));
    record.insert(record.end(), payload.begin(), payload.end());
    return Frame(record);
}

// A server on 127.0.0.1:0, one thread per connection. In frame mode it answers the raw identify
// request and then writes every frame back as it came; in raw mode it echoes bytes unchanged.
class EchoServer {
public:
    explicit EchoServer(bool frames)
        : frames_(frames), acceptor_(io_, tcp::endpoint(asio::ip::address_v4::loopback(), 0)) {
        acceptThread_ = std::thread([this] { AcceptLoop(); });
    }
    ~EchoServer() {
        stopping_ = true;
        asio::error_code ignored;
        {
            // A blocking accept does not wake when the acceptor closes: a last connection wakes it.
            asio::io_context io;
            tcp::socket wake(io);
            wake.connect(tcp::endpoint(asio::ip::address_v4::loopback(), Port()), ignored);
            acceptThread_.join();
        }
        acceptor_.close(ignored);
        for (auto& s : sockets_) s->shutdown(tcp::socket::shutdown_both, ignored);
        for (auto& t : connections_) t.join();
    }
    uint16_t Port() const { return acceptor_.local_endpoint().port(); }

private:
    void AcceptLoop() {
        uint32_t nextUid = 10000;
        while (!stopping_) {
            auto socket = std::make_shared<tcp::socket>(io_);
            asio::error_code error;
            acceptor_.accept(*socket, error);
            if (error || stopping_) return;
            socket->set_option(tcp::no_delay(true));
            sockets_.push_back(socket);
            connections_.emplace_back([this, socket, uid = nextUid++] { Serve(*socket, uid); });
        }
    }
    void Serve(tcp::socket& socket, uint32_t uid) {
        asio::error_code error;
        if (frames_) {
            uint8_t count = 0;
            asio::read(socket, asio::buffer(&count, 1), error);
            Bytes preUserId(count);
            if (!error && count > 0) asio::read(socket, asio::buffer(preUserId), error);
            if (!error) asio::write(socket, asio::buffer(IdentifyReply(uid)), error);
        }
        Bytes buffer(65536);
        while (!error) {
            const size_t n = socket.read_some(asio::buffer(buffer), error);
            if (n > 0) asio::write(socket, asio::buffer(buffer.data(), n), error);
        }
    }

    bool frames_;
    std::atomic<bool> stopping_{false};
    asio::io_context io_;
    tcp::acceptor acceptor_;
    std::thread acceptThread_;
    std::vector<std::shared_ptr<tcp::socket>> sockets_;
    std::vector<std::thread> connections_;
};

void ReportLatency(benchmark::State& state, std::vector<double>& micros) {
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    state.counters["p50_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
}

std::vector<platform::Boxed> RequestArgs() {
    std::vector<platform::Boxed> pars;
    pars.push_back(platform::Boxed::From(int32_t{7}));
    pars.push_back(platform::Boxed::From(std::string("ping")));
    return pars;
}

// A frame as long as the one the client writes for Call(311, {7, "ping"}): the call's bytes in the
// default encoding behind a 'D' record head.
Bytes CallFrameBytes() {
    Net::Share::RegisterShareTypes();
    const Net::Share::RPCModel model(Net::Share::NetCmd::CallRpc, kRequest, RequestArgs());
    const auto call = Net::Serialize::NetConvert::Serialize(model);
    Bytes record{'D', Net::Share::NetCmd::CallRpc};
    AppendCount(record, call ? static_cast<uint32_t>(call->size()) : 0u);
    if (call) record.insert(record.end(), call->begin(), call->end());
    return Frame(record);
}

// Bare asio: write one frame of the call's size, read it back.
void BM_AsioEchoRoundTrip(benchmark::State& state) {
    EchoServer server(false);
    asio::io_context io;
    tcp::socket socket(io);
    socket.connect(tcp::endpoint(asio::ip::address_v4::loopback(), server.Port()));
    socket.set_option(tcp::no_delay(true));
    const Bytes frame = CallFrameBytes();
    Bytes back(frame.size());
    std::vector<double> micros;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        asio::write(socket, asio::buffer(frame));
        asio::read(socket, asio::buffer(back));
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    ReportLatency(state, micros);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AsioEchoRoundTrip)->UseRealTime();

// `clients` TcpClients each keep one Call in flight; the send job on the event thread writes them and the
// engine's frame loop (run without pacing) resumes the awaiting side. One iteration is one request of
// every client; its latency includes up to one send-job period (1 ms).
void BM_CallRoundTrip(benchmark::State& state) {
    const auto clients = static_cast<int>(state.range(0));
    EchoServer server(true);
    platform::TestEngine engine;
    // The event thread runs the clients' send jobs (every 1 ms), as in the game.
    Net::Event::ThreadManager::Initialize();
    std::vector<std::unique_ptr<Net::Client::TcpClient>> pool;
    for (int i = 0; i < clients; ++i) {
        auto client = std::make_unique<Net::Client::TcpClient>(true);
        auto connected = client->Connect("127.0.0.1", server.Port());
        // The task completes on the frame loop once the client's tick has delivered the outcome.
        const auto until = Clock::now() + std::chrono::seconds(10);
        while (!connected.IsCompleted() && Clock::now() < until) {
            client->NetworkTick();
            engine->RunFrame(0.0f);
        }
        if (!connected.IsCompleted() || !connected.Result()) {
            state.SkipWithError("connect failed");
            return;
        }
        pool.push_back(std::move(client));
    }
    std::vector<double> micros;
    int64_t failed = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        std::vector<platform::Task<std::shared_ptr<Net::Share::RPCModelTask>>> calls;
        calls.reserve(pool.size());
        for (auto& client : pool) {
            calls.push_back(client->Call(kRequest, RequestArgs()));
        }
        for (;;) {
            engine->RunFrame(0.0f);
            for (auto& client : pool) client->NetworkTick();
            if (std::all_of(calls.begin(), calls.end(), [](const auto& c) { return c.IsCompleted(); })) break;
        }
        for (auto& c : calls) failed += !c.Result()->IsCompleted();
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    for (auto& client : pool) client->Close(false, 0);
    pool.clear();
    Net::Event::ThreadManager::Stop();
    ReportLatency(state, micros);
    state.counters["timed_out"] = static_cast<double>(failed);
    state.SetItemsProcessed(state.iterations() * clients);
}
BENCHMARK(BM_CallRoundTrip)->Arg(1)->Arg(100)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
