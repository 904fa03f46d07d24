#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "framework/client/adapters/IAdapter.h"
#include "framework/client/loadtest/LoadTest.h"
#include "framework/serialization/share/Operation.h"
#include "framework/serialization/share/RPCModel.h"

namespace Net::Client {

// What every load-test client adds to its transport (Transport, a ClientBase): `fps`, the received raw
// records and operation lists since the reporting thread last reset it; the traffic figures, read from
// the client's counters; its text; its close on destruction; and the entry point that starts a load test
// of Derived clients.
template <class Derived, class Transport>
class LoadTestClient : public Transport {
public:
    using Test = LoadTest<Derived>;

    LoadTestClient() {
        this->OnReceiveDataHandle.Add([this](const Share::RPCModel&) { fps.fetch_add(1); });
        this->OnOperationSync.Add([this](const Share::OperationList&) { fps.fetch_add(1); });
    }
    // Closes without waiting (the transport's own destructor would wait), then stops jobs and threads
    // while the overrides still exist.
    ~LoadTestClient() override {
        try {
            if (this->openClient.load()) this->Close(false, 0);
        } catch (...) {
            // the clean-up goes on whatever Close did
        }
        this->StopJobsAndThreads();
    }

    std::atomic<int32_t> fps{0};
    int32_t revdSize() const { return this->receiveCount.load(); }
    int32_t sendSize() const { return this->sendCount.load(); }
    int32_t sendNum() const { return this->sendAmount.load(); }
    int32_t revdNum() const { return this->receiveAmount.load(); }
    // The packets received, as revdNum (not the records parsed).
    int32_t resolveNum() const { return this->receiveAmount.load(); }
    // "uid:{UID} conv:{Connected}".
    std::string ToString() const {
        return fmt::format("uid:{0} conv:{1}", this->UID.load(), this->Connected.load() ? "True" : "False");
    }

    // No receive thread and no timer jobs: the test's workers drive the client.
    void StartupThread() override {}

    // Opens `clientLen` test clients against ip:port, each sending `dataLen` zero bytes every
    // `millisecondsTimeout` ms of clock time until the returned test is cancelled; `fpsAct` gets the
    // clients once a second. A client that cannot connect ends the test before any traffic (logged).
    static std::unique_ptr<Test> Testing(const std::string& ip, int32_t port, int32_t clientLen,
                                         int32_t dataLen, int32_t millisecondsTimeout,
                                         typename Test::InitAction onInit = {},
                                         typename Test::FpsAction fpsAct = {},
                                         std::shared_ptr<Share::IAdapter> adapter = {}) {
        return std::make_unique<Test>(
            typename Test::Options{ip, port, clientLen, dataLen, millisecondsTimeout}, std::move(onInit),
            std::move(fpsAct), std::move(adapter));
    }
};

}  // namespace Net::Client
