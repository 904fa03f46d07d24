#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

#include "framework/client/loadtest/LoadTest.h"

namespace Net::Client::Testing {

inline constexpr auto kLoadTestBound = std::chrono::seconds(10);

// Starts load tests of TClient clients on 127.0.0.1 and counts their onInit calls and reports. It must
// outlive the tests it starts (their threads call it).
template <class TClient>
struct LoadTestProbe {
    using Test = LoadTest<TClient>;

    std::unique_ptr<Test> Start(uint16_t port, int32_t clients, int32_t dataLen, int32_t interval) {
        return TClient::Testing(
            "127.0.0.1", port, clients, dataLen, interval, [this](TClient&) { inits.fetch_add(1); },
            [this](const typename Test::ClientList& list) {
                reported.store(list.size());
                reports.fetch_add(1);
            });
    }

    // The test runs with `clients` clients, each passed to onInit once, and one worker per block.
    ::testing::AssertionResult Running(Test& test, int32_t clients) {
        if (!test.WaitRunning(kLoadTestBound))
            return ::testing::AssertionFailure() << "the test is not running";
        const auto workers = static_cast<int32_t>(Test::Blocks(clients).size());
        if (inits.load() != clients || test.Clients().size() != static_cast<size_t>(clients) ||
            test.Workers() != workers) {
            return ::testing::AssertionFailure() << inits.load() << " inits, " << test.Clients().size()
                                                 << " clients, " << test.Workers() << " workers";
        }
        return ::testing::AssertionSuccess();
    }

    std::atomic<int> inits{0};
    std::atomic<int> reports{0};
    std::atomic<size_t> reported{0};
};

}  // namespace Net::Client::Testing
