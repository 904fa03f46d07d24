#pragma once

#include <memory>

#include "framework/server/transports/TcpAsyncDriver.h"
#include "framework/server/transports/TcpServer.h"

namespace Net::Server {

// The TCP server whose accepts and reads are asynchronous socket operations on the TCP servers' I/O
// context, which its "ProcessAcceptConnect" thread runs. An accepted connection goes through the same
// first-data check as in TcpServer (its previous user id is read before any frame, and resumes a lost
// record), then each client has one asynchronous read at a time, posted again after its bytes were
// handled; the receive threads only keep the reconnection deadline and the heartbeat.
//
// TcpServerIocp<> is the server of the framework's own player and scene types.
template <class Player = NetPlayer, class Scene = DefaultScene>
class TcpServerIocp : public TcpServer<Player, Scene> {
    using Base = TcpServer<Player, Scene>;

public:
    using PlayerPtr = ServerCore::PlayerPtr;

    TcpServerIocp() {
        this->Transport().OnAdmitted = [this](const PlayerPtr& client) { driver_->Read(client); };
    }
    ~TcpServerIocp() override {
        this->StopThreads();
        driver_->Shut();
    }

    void Close() override {
        this->StopThreads();
        driver_->Shut();
        Base::Close();
    }

    // The asynchronous reader drops a refused client's bytes.
    void DiscardReceived(const PlayerPtr&, bool&) override {}
    // One reader per client: the asynchronous one. Here only a lost link's deadline is kept.
    void ResolveDataQueue(const PlayerPtr& client, bool&, uint64_t) override {
        this->Transport().CheckLost(client, platform::Clock::Milliseconds());
    }

protected:
    void StartSocketHandler() override {
        driver_->Open();
        AcceptHandler();
    }
    // Posts one asynchronous accept; the next is posted when it completes.
    void AcceptHandler() { driver_->Accept(); }
    void CreateOtherThread() override {
        this->StartServerThread("ProcessAcceptConnect",
                                [this](std::stop_token token) { driver_->Run(token); });
    }

private:
    std::unique_ptr<TcpAsyncDriver> driver_ = std::make_unique<TcpAsyncDriver>(*this, this->Transport());
};

}  // namespace Net::Server
