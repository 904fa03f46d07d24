// Connected TcpClients for the client benchmarks.
#pragma once

#include <chrono>
#include <future>
#include <memory>
#include <vector>

#include "framework/client/TcpClient.h"

namespace bench {

using ClientPool = std::vector<std::unique_ptr<Net::Client::TcpClient>>;

// `count` clients (owner runs their tick on the main thread) connected to 127.0.0.1:port, each given
// 10 s; empty when any of them fails to connect (those connected are closed again).
inline ClientPool ConnectClients(uint16_t port, int count) {
    ClientPool pool;
    for (int i = 0; i < count; ++i) {
        auto client = std::make_unique<Net::Client::TcpClient>(true);
        auto connected = client->Connect("127.0.0.1", port);
        if (connected.wait_for(std::chrono::seconds(10)) != std::future_status::ready || !connected.get()) {
            client->Close(false, 0);
            for (auto& c : pool) c->Close(false, 0);
            return {};
        }
        pool.push_back(std::move(client));
    }
    return pool;
}

}  // namespace bench
