#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "framework/base/logging/NDebug.h"
#include "framework/base/scheduling/ThreadStop.h"
#include "framework/base/scheduling/TickWait.h"
#include "framework/client/adapters/IAdapter.h"
#include "framework/serialization/ByteArray.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Exceptions.h"

namespace Net::Client {

// A load generator for a server: `clientLen` lightweight clients of TClient (a transport stripped of
// threads and handshake), each sending a payload of `dataLen` zero bytes every `millisecondsTimeout` ms
// of clock time, until the test is cancelled (or destroyed). Its threads:
// - the main one creates and connects the clients in turn (onInit and the adapter first), then starts the
//   others and waits for the cancel; it then stops them and closes every client without waiting;
// - a reporter: once a second of clock time, `fpsAct` gets the clients, then each client's traffic
//   accounting (NetworkFlowHandler) runs and its `fps` goes back to 0;
// - one worker per block of kClientsPerWorker clients: pass after pass it lets each client of its block
//   read, send when the worker's pace (a TClient::Pace, made when the traffic starts) says so, and tick
//   (TClient::Pass); an error of one client is logged and the pass goes on.
// Every wait ends at once on the cancel. The figures read by the reporter while the workers count are
// atomic counters, approximate as a whole.
//
// TClient: default-constructible, ConnectResult(host, port, -1, {}) that connects synchronously (raising
// on failure), Pass(bool send, const ByteArray&), a Pace type (LoadTestPace.h), NetworkFlowHandler(), an
// atomic `fps`, AddAdapter and Close(bool, int32_t).
template <class TClient>
class LoadTest {
public:
    struct Options {
        std::string ip;
        int32_t port = 0;
        int32_t clientLen = 0;
        int32_t dataLen = 0;
        int32_t millisecondsTimeout = 0;
    };
    using ClientList = std::vector<std::shared_ptr<TClient>>;
    using InitAction = std::function<void(TClient&)>;
    using FpsAction = std::function<void(const ClientList&)>;

    static constexpr int32_t kClientsPerWorker = 1000;
    static constexpr uint32_t kReportPeriodMs = 1000;

    // The [begin, end) index ranges of the workers for `clientLen` clients.
    static std::vector<std::pair<size_t, size_t>> Blocks(int32_t clientLen) {
        std::vector<std::pair<size_t, size_t>> out;
        const size_t count = clientLen > 0 ? static_cast<size_t>(clientLen) : 0;
        for (size_t begin = 0; begin < count; begin += kClientsPerWorker)
            out.emplace_back(begin, std::min(begin + kClientsPerWorker, count));
        return out;
    }

    LoadTest(Options options, InitAction onInit, FpsAction fpsAct, std::shared_ptr<Share::IAdapter> adapter)
        : options_(std::move(options)),
          onInit_(std::move(onInit)),
          fpsAct_(std::move(fpsAct)),
          adapter_(std::move(adapter)),
          main_([this](std::stop_token stop) { Run(stop); }) {}
    ~LoadTest() {
        main_.request_stop();
        if (main_.joinable()) main_.join();
    }
    LoadTest(const LoadTest&) = delete;
    LoadTest& operator=(const LoadTest&) = delete;

    void Cancel() { main_.request_stop(); }

    // Bounded waits: until the clients are connected and the traffic runs (false when the test ended
    // first), and until the test has closed its clients and ended.
    bool WaitRunning(std::chrono::milliseconds wait) {
        return WaitFor(wait, [this] { return running_; });
    }
    bool WaitEnded(std::chrono::milliseconds wait) {
        return WaitFor(wait, [this] { return ended_; });
    }
    // Ended by a client that could not connect.
    bool Failed() const { return failed_.load(); }
    int32_t Workers() const { return workers_.load(); }
    // The clients; complete once WaitRunning has answered true (the list no longer changes then).
    const ClientList& Clients() const { return clients_; }

private:
    template <class Pred>
    bool WaitFor(std::chrono::milliseconds wait, Pred pred) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, wait, [&] { return pred() || ended_; });
        return pred();
    }
    void Mark(bool& flag) {
        {
            std::lock_guard lock(mutex_);
            flag = true;
        }
        changed_.notify_all();
    }

    void Run(std::stop_token stop) {
        ScopedThreadStopToken scoped(stop);
        if (Connect(stop)) {
            const auto payload = System::NewByteArray(static_cast<size_t>(std::max(options_.dataLen, 0)));
            {
                // The clocks of the reporter and the paces start here, before the test is seen running.
                const uint32_t start = platform::Clock::TickCount();
                std::vector<std::jthread> threads;
                threads.emplace_back([this, stop, start] { Report(stop, start); });
                for (const auto& [begin, end] : Blocks(static_cast<int32_t>(clients_.size()))) {
                    threads.emplace_back([this, stop, payload, start, begin = begin, end = end] {
                        Work(stop, payload, start, begin, end);
                    });
                    workers_.fetch_add(1);
                }
                Mark(running_);
                std::mutex idle;
                std::condition_variable_any wake;
                std::unique_lock lock(idle);
                wake.wait(lock, stop, [] { return false; });
            }  // the threads see the same stop and are joined here
        }
        for (const auto& client : clients_) {
            try {
                client->Close(false, 1000);
            } catch (const std::exception& error) {
                Event::NDebug::LogError("压力测试关闭客户端异常:" + platform::FullTextOf(error));
            }
        }
        Mark(ended_);
    }

    bool Connect(const std::stop_token& stop) {
        for (int32_t i = 0; i < options_.clientLen && !stop.stop_requested(); ++i) {
            auto client = std::make_shared<TClient>();
            try {
                if (onInit_) onInit_(*client);
                if (adapter_) client->AddAdapter(adapter_);
                client->ConnectResult(options_.ip, options_.port, -1, {});
            } catch (const std::exception& error) {
                Event::NDebug::LogError("压力测试连接失败:" + platform::FullTextOf(error));
                failed_.store(true);
                clients_.push_back(std::move(client));
                return false;
            }
            clients_.push_back(std::move(client));
        }
        return !stop.stop_requested();
    }

    void Report(const std::stop_token& stop, uint32_t start) {
        ScopedThreadStopToken scoped(stop);
        uint32_t next = start + kReportPeriodMs;
        while (!stop.stop_requested()) {
            Event::WaitUntilTick(next);
            if (stop.stop_requested()) break;
            const uint32_t now = platform::Clock::TickCount();
            if (!platform::TickReached(now, next)) continue;
            next = now + kReportPeriodMs;
            try {
                if (fpsAct_) fpsAct_(clients_);
            } catch (const std::exception& error) {
                Event::NDebug::LogError("压力测试报告异常:" + platform::FullTextOf(error));
            }
            for (const auto& client : clients_) {
                client->NetworkFlowHandler();
                client->fps.store(0);
            }
        }
    }

    void Work(const std::stop_token& stop, const System::ByteArray& payload, uint32_t start, size_t begin,
              size_t end) {
        ScopedThreadStopToken scoped(stop);
        // A pace of 0 ms would be no pace at all: every pass sends.
        const uint32_t interval = static_cast<uint32_t>(std::max(options_.millisecondsTimeout, 1));
        typename TClient::Pace pace(start, interval);
        while (!stop.stop_requested()) {
            const bool send = pace.Due(platform::Clock::TickCount());
            for (size_t i = begin; i < end && !stop.stop_requested(); ++i) {
                try {
                    clients_[i]->Pass(send, payload);
                } catch (const std::exception& error) {
                    Event::NDebug::LogError(
                        fmt::format("压力测试客户端[{0}]异常:{1}", i, platform::FullTextOf(error)));
                }
            }
        }
    }

    const Options options_;
    const InitAction onInit_;
    const FpsAction fpsAct_;
    const std::shared_ptr<Share::IAdapter> adapter_;
    ClientList clients_;
    std::atomic<bool> failed_{false};
    std::atomic<int32_t> workers_{0};
    std::mutex mutex_;
    std::condition_variable changed_;
    bool running_ = false;
    bool ended_ = false;
    // Last: its thread uses everything above.
    std::jthread main_;
};

}  // namespace Net::Client
