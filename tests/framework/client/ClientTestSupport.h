#pragma once

// Test support: a ClientBase over the loopback link, call payloads in the default frame and log capture.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "framework/base/logging/NDebug.h"
#include "framework/base/scheduling/TimerEvent.h"
#include "framework/client/core/ClientBase.h"
#include "framework/client/core/ShareTypes.h"
#include "framework/serialization/NetConvert.h"
#include "platform/engine/TestEngine.h"
#include "platform/runtime/Clock.h"
#include "platform/tasks/Task.h"
#include "tests/framework/client/LoopbackPeer.h"

namespace Net::Client::Testing {

struct TestClient : ClientBase {
    using ClientBase::ClientBase;
    // As every client class: a handshake still winding down after a Close calls virtual members.
    ~TestClient() override { StopJobsAndThreads(); }
    using ClientBase::ReceiveFrom;
    using ClientBase::SetClient;
};

// The payload of a call record in the client's default frame (NetConvert), with Int32 arguments.
inline std::vector<uint8_t> CallBytes(uint16_t hash, const std::string& name, std::vector<int32_t> args) {
    Share::RegisterShareTypes();
    RPCModel model(1, name, {}, true, true, hash);
    for (int32_t a : args) model.pars.push_back(platform::Boxed::From(a));
    auto bytes = Serialize::NetConvert::Serialize(model);
    return bytes ? *bytes : std::vector<uint8_t>{};
}

// Lines of one log level, with a bounded wait for a fragment.
class LogLines {
public:
    Event::LogHandler Handler() {
        return Event::LogHandler(this, [this](const std::string& line) {
            {
                std::lock_guard lock(mutex_);
                lines_.push_back(line);
            }
            cv_.notify_all();
        });
    }
    bool WaitFor(const std::string& fragment) {
        std::unique_lock lock(mutex_);
        return cv_.wait_for(lock, kWait, [&] { return CountLocked(fragment) > 0; });
    }
    int Count(const std::string& fragment) {
        std::lock_guard lock(mutex_);
        return CountLocked(fragment);
    }
    int Size() {
        std::lock_guard lock(mutex_);
        return static_cast<int>(lines_.size());
    }

private:
    int CountLocked(const std::string& fragment) const {
        int n = 0;
        for (const auto& l : lines_) n += l.find(fragment) != std::string::npos;
        return n;
    }
    std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<std::string> lines_;
};

// Runs frames of `engine` until `task` completes, ticking `client` (when given) before each frame as its
// owner does: the task's value, or none when it has not completed within the bounded wait.
inline std::optional<bool> Finish(platform::Task<bool>& task, platform::Engine& engine,
                                  ClientBase* client = nullptr) {
    const auto until = std::chrono::steady_clock::now() + kWait;
    while (!task.IsCompleted()) {
        if (std::chrono::steady_clock::now() > until) return std::nullopt;
        if (client != nullptr) client->NetworkTick();
        engine.RunFrame(0.02f);
        std::this_thread::yield();
    }
    return task.Result();
}

// A client (main-thread tick) on the loopback link, its jobs on a timer list the test steps itself.
class ClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        Event::NDebug::LogWarningHandle.Add(warnings.Handler());
        Event::NDebug::LogErrorHandle.Add(errors.Handler());
        client = std::make_unique<TestClient>(true);
        client->SetTimer(&timer);
        client->TransportFactory = [link = link] { return std::make_shared<LoopbackTransport>(link); };
    }
    void TearDown() override {
        client->Close(false, 0);
        client.reset();
        Event::NDebug::LogWarningHandle.Clear();
        Event::NDebug::LogErrorHandle.Clear();
    }

    // A link as if the handshake had run, without its threads: the test thread parses and sends.
    void AttachWithoutThreads() {
        client->SetClient(std::make_shared<LoopbackTransport>(link));
        client->Connected.store(true);
        client->openClient.store(true);
    }
    // Parses every packet the peer has written so far, on the test thread.
    void ReceiveAll() {
        while (client->Client() && client->Client()->Poll(0)) client->Receive(false);
    }
    // Runs the full handshake against the peer with user id `uid`.
    bool ConnectAndIdentify(uint32_t uid) {
        auto done = client->Connect();
        auto request = peer.NextPacket();
        if (!request) return false;
        peer.SendIdentifyReply(uid, "id-" + std::to_string(uid));
        return Finish(done) == true;
    }
    std::optional<bool> Finish(platform::Task<bool>& task) {
        return Testing::Finish(task, *engine, client.get());
    }
    template <class Pred>
    static bool WaitUntil(Pred pred) {
        const auto until = std::chrono::steady_clock::now() + kWait;
        while (!pred()) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::yield();
        }
        return true;
    }

    platform::ScopedManualClock clock{100'000};
    // The frame loop that completes the connect's task.
    platform::TestEngine engine;
    Event::TimerEvent timer;
    std::shared_ptr<LoopbackLink> link = std::make_shared<LoopbackLink>();
    TestPeer peer{link};
    std::unique_ptr<TestClient> client;
    LogLines warnings;
    LogLines errors;
};

}  // namespace Net::Client::Testing
