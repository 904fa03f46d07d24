#pragma once

// Test support: a TcpClient (main-thread tick) whose jobs run on a timer list the test steps itself,
// under a manual clock, with its error and info log lines captured.

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>

#include "framework/base/logging/NDebug.h"
#include "framework/base/scheduling/TimerEvent.h"
#include "framework/client/transports/TcpClient.h"
#include "platform/runtime/Clock.h"
#include "tests/framework/client/ClientTestSupport.h"
#include "tests/framework/client/TcpTestPeer.h"

namespace Net::Client::Testing {

class TcpClientFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Event::NDebug::LogErrorHandle.Add(errors.Handler());
        Event::NDebug::LogHandle.Add(infos.Handler());
        client = std::make_unique<TcpClient>(true);
        client->SetTimer(&timer);
    }
    void TearDown() override {
        client->Close(false, 0);
        client.reset();
        Event::NDebug::LogErrorHandle.Clear();
        Event::NDebug::LogHandle.Clear();
    }

    // Connects to `server`, checks its raw identify request against `expected` and answers it with
    // `uid`; with `splitAt` > 0 the reply goes out in two writes cut there.
    bool ConnectAndIdentify(TcpPeer& server, uint32_t uid, const Bytes& expected, size_t splitAt = 0) {
        auto done = client->Connect("127.0.0.1", server.Port());
        if (!server.Accept()) return false;
        auto request = server.Read(expected.size());
        if (!request) return false;
        EXPECT_EQ(*request, expected);
        const Bytes reply = Frame(IdentifyReply(uid, "id"));
        if (splitAt > 0 && splitAt < reply.size()) {
            server.Write(Bytes(reply.begin(), reply.begin() + static_cast<std::ptrdiff_t>(splitAt)));
            server.Write(Bytes(reply.begin() + static_cast<std::ptrdiff_t>(splitAt), reply.end()));
        } else {
            server.Write(reply);
        }
        return Finish(done) == true;
    }
    void Feed(const Bytes& bytes) { FeedAsOneRead(*client, bytes); }
    std::optional<bool> Finish(platform::Task<bool>& task) {
        return Testing::Finish(task, *engine, client.get());
    }

    platform::ScopedManualClock clock{100'000};
    platform::TestEngine engine;
    Event::TimerEvent timer;
    std::unique_ptr<TcpClient> client;
    LogLines errors;
    LogLines infos;
};

}  // namespace Net::Client::Testing
