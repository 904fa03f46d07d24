// The server benchmark's load clients against the framework's servers on 127.0.0.1: a few dozen
// clients identify, log in and get an answer to every Local echo and CallRpc request, small and
// large, so the figures the benchmark reports are round trips the servers really made.

#include <gtest/gtest.h>

#include <random>

#include "tools/load/QuillClientPool.h"
#include "tools/load/TcpClientPool.h"
#include "framework/base/scheduling/TimerEvent.h"
#include "framework/client/core/ShareTypes.h"
#include "framework/server/transports/QuillServer.h"
#include "framework/server/transports/TcpServer.h"

namespace Net::Server::Testing {
namespace {

// Long enough for a 4 KiB call (four kernel frames, one in flight) to come back, also in instrumented
// builds, which run several times slower.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr double kFigureSeconds = 1.0;
#else
constexpr double kFigureSeconds = 0.2;
#endif

// Answers every call with the same number and parameters, as the benchmark's servers do.
template <class Base>
class AnsweringServer final : public Base {
public:
    AnsweringServer() {
        this->MaxThread = 2;
        this->SetTimer(&timer_);
    }
    ~AnsweringServer() override { this->Close(); }
    void OnRpcExecute(const ServerCore::PlayerPtr& client, const Share::RPCModel& model) override {
        this->SendRT(client, model.methodHash, model.pars);
    }

private:
    Event::TimerEvent timer_;
};

template <class Server, class Pool>
void EveryRequestIsAnswered() {
    Share::RegisterShareTypes();
    Server server;
    server.Start(0);
    ASSERT_NE(server.LocalPort(), 0);
    std::mt19937 random(7);
    Pool pool;
    ASSERT_TRUE(pool.Connect(server.LocalPort(), 40, random));
    for (const auto load : {bench::Load::Local, bench::Load::Call}) {
        for (const size_t payload : {size_t{16}, size_t{4096}}) {
            // Measure fails unless every request still out at the end is answered as well.
            const auto figures = pool.Measure(load, payload, kFigureSeconds);
            EXPECT_TRUE(figures.ok) << bench::LoadName(load) << " " << payload;
            EXPECT_GT(figures.messagesPerSecond, 0) << bench::LoadName(load) << " " << payload;
        }
    }
}

TEST(ServerBenchClientsTest, QuillClientsGetEveryAnswerFromQuillServer) {
    EveryRequestIsAnswered<AnsweringServer<QuillServer<>>, bench::QuillClientPool>();
}

TEST(ServerBenchClientsTest, TcpClientsGetEveryAnswerFromTcpServer) {
    EveryRequestIsAnswered<AnsweringServer<TcpServer<>>, bench::TcpClientPool>();
}

}  // namespace
}  // namespace Net::Server::Testing
