#pragma once

#include <memory>
#include <mutex>
#include <shared_mutex>
#include <stop_token>

#include "framework/server/ServerCore.h"
#include "framework/server/transports/TcpServerTransport.h"

namespace Net::Server {

// The asynchronous side of TcpServerIocp: accepts posted one at a time on the listening socket (each
// accepted socket joins the transport's waiting sockets), one wait-for-bytes per client posted again
// after its read was handled, and the thread body that runs the I/O context and the first-data check.
//
// Completions of one run belong to its scope: Shut ends the scope, waiting for a completion in progress,
// and completions that come after it (the context outlives the server) do nothing.
class TcpAsyncDriver {
public:
    TcpAsyncDriver(ServerCore& core, TcpServerTransport& transport) : core_(core), transport_(transport) {}
    ~TcpAsyncDriver() { Shut(); }
    TcpAsyncDriver(const TcpAsyncDriver&) = delete;
    TcpAsyncDriver& operator=(const TcpAsyncDriver&) = delete;

    // A new scope for a run.
    void Open();
    // Posts one asynchronous accept. Errors are logged as "接受异常:".
    void Accept();
    // Posts one wait for the client's bytes; its completion reads once, hands the bytes on and posts
    // the next wait, or handles the loss of the stream.
    void Read(const ServerCore::PlayerPtr& client);
    // Runs the I/O context in slices of 1 ms and looks at the waiting sockets after each, while the
    // server runs.
    void Run(std::stop_token token);
    void Shut();

private:
    struct Scope {
        std::shared_mutex mutex;
        bool alive = true;
    };
    std::weak_ptr<Scope> CurrentScope() const;
    // Runs `work` while the scope is alive (a shared hold, so Shut waits for it); errors are logged and
    // end only this completion.
    template <class Work>
    static void InScope(const std::weak_ptr<Scope>& weak, Work&& work);
    void OnAccepted(const std::weak_ptr<Scope>& scope, const std::shared_ptr<asio::ip::tcp::socket>& socket,
                    const asio::error_code& error);
    void OnReadable(const std::weak_ptr<NetPlayer>& weakClient, const asio::error_code& error);

    ServerCore& core_;
    TcpServerTransport& transport_;
    mutable std::mutex scopeMutex_;
    std::shared_ptr<Scope> scope_;
};

}  // namespace Net::Server
