#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Net::Client {

// The byte pipe under ClientBase: one datagram-style link to the server. ClientBase frames, checks and
// parses every byte itself; a transport only opens the link and moves whole packets.
//
// Thread use: the handshake (a worker thread) and later the receive thread call Poll and Receive, the
// send job (event thread) and the caller of Disconnect/Close call Send; Disconnect and Close may come
// from any thread. An implementation must allow one receiver and one sender at the same time. Errors are
// raised as platform::SocketException (ObjectDisposedException once closed).
class IClientTransport {
public:
    virtual ~IClientTransport() = default;

    // Opens the link (binding localPort first unless it is -1).
    virtual void Connect(const std::string& host, int32_t port, int32_t localPort) = 0;
    // True when a packet can be received, waiting at most `microseconds`.
    virtual bool Poll(int32_t microseconds) = 0;
    // True when Interrupt can end a Poll waiting on another thread. The client's receive thread then
    // waits for data in one long Poll instead of waking every millisecond.
    virtual bool Interruptible() const { return false; }
    // Ends a Poll waiting on another thread at once (it returns false), or the next Poll when none
    // waits. Any thread.
    virtual void Interrupt() {}
    // Receives one packet into [buffer, buffer + capacity): its length, or 0 when the link has closed.
    virtual int32_t Receive(uint8_t* buffer, int32_t capacity) = 0;
    // Writes exactly the bytes [data, data + count) as one packet. A stream transport may keep what the
    // link does not take at once and write it first next time (see Pending and Flush).
    virtual void Send(const uint8_t* data, int32_t count) = 0;
    // Bytes kept from earlier sends, waiting to be written; a packet transport keeps none.
    virtual size_t Pending() const { return 0; }
    // Writes kept bytes while the link takes them; true when nothing is left.
    virtual bool Flush() { return true; }
    // True once the peer closed, a read failed or the link was shut down here. A packet transport that
    // cannot tell answers false and reports a dead link through Receive.
    virtual bool Broken() const { return false; }
    // Ends the link; with reuseSocket the transport may be connected again.
    virtual void Disconnect(bool reuseSocket) = 0;
    virtual void Close() = 0;
};

}  // namespace Net::Client
