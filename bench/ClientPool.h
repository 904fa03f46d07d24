// Connected TcpClients for the client benchmarks.
#pragma once

#include <chrono>
#include <memory>
#include <vector>

#include "framework/client/transports/TcpClient.h"
#include "platform/engine/Engine.h"

namespace bench {

using ClientPool = std::vector<std::unique_ptr<Net::Client::TcpClient>>;

// `count` clients (owner runs their tick on the main thread) connected to 127.0.0.1:port, each given
// 10 s; empty when any of them fails to connect (those connected are closed again). The connect task
// completes on the frame loop once the client's tick has delivered the outcome, so frames run meanwhile.
inline ClientPool ConnectClients(platform::Engine& engine, uint16_t port, int count) {
    ClientPool pool;
    for (int i = 0; i < count; ++i) {
        auto client = std::make_unique<Net::Client::TcpClient>(true);
        auto connected = client->Connect("127.0.0.1", port);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!connected.IsCompleted() && std::chrono::steady_clock::now() < until) {
            client->NetworkTick();
            engine.RunFrame(0.0f);
        }
        if (!connected.IsCompleted() || !connected.Result()) {
            client->Close(false, 0);
            for (auto& c : pool) c->Close(false, 0);
            return {};
        }
        pool.push_back(std::move(client));
    }
    return pool;
}

}  // namespace bench
