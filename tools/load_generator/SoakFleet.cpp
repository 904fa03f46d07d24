/*
 * Drives many TCP clients against one server from a single thread: they connect, identify, log in,
 * exchange numbered echoes, leave and come back. The loop in Run moves the phases on, handles
 * epoll events and then lets Tick do what is due for each client. Received bytes pass from Read
 * through TakeRecords to OnRecord, which changes the client's state; outgoing bytes gather in
 * `out` and leave through Flush. A failed write can drop the client inside any sending call, so
 * code that uses the client afterwards must look at `fd` first.
 */
#include "tools/load_generator/SoakFleet.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <random>
#include <utility>
#include <vector>

#include "tools/load/FrameWire.h"
#include "framework/serialization/share/NetCmd.h"
#include "tools/load_generator/EchoSequence.h"
#include "tools/load/ServerRecords.h"

namespace LoadGenerator {

namespace {

using Bytes = std::vector<uint8_t>;
using Net::Share::NetCmd;
// How long a leaving client waits for the server to close its side; Run adds one second for its
// own final limit.
constexpr double kCloseStallSeconds = 15;

// The usual path is Idle, Connecting, AwaitIdentify, AwaitLogin, Live, Leaving and back to Idle. A
// resumed client skips AwaitLogin, and a queued one passes through Waiting and then asks to log in
// again.
enum class State { Idle, Connecting, AwaitIdentify, AwaitLogin, Waiting, Live, Leaving };
// Phases only move forward: Load connects and sends, Drain waits for the echoes still out, Close
// makes every open client leave.
enum class Phase { Load, Drain, Close };

// One simulated user over all its connections. `sequence`, `uid` and `expectResume` outlive a
// connection; Connect and Drop reset the buffers and the per-connection flags.
struct Client {
    int fd = -1;
    State state = State::Idle;
    EchoSequence sequence;
    uint32_t uid = 0;  // the user id presented on the next connection
    bool loggedIn = false;
    bool expectResume = false;  // the last connection was logged in and closed: its record waits for it
    bool leftByCommand = false;
    bool shutPending = false;  // shut the sending side once `out` is written
    bool watchingWrite = false;
    size_t identifyLeft = 0;  // bytes of `out` that are the identify request
    Bytes in, out;
    double nextAt = 0;   // Idle: the next connection; Live: the next message
    double leaveAt = 0;  // Live: when the client leaves
    double since = 0;    // when the state was entered
};

// Reads the identify reply: the user id and whether the player id is set (the record is logged in).
bool ReadIdentify(std::span<const uint8_t> body, uint32_t& uid, bool& loggedIn) {
    size_t at = 0;
    // At least one byte must follow the user id. The body 01 05 00 gives user id 5 and not logged
    // in; 01 05 alone is too short.
    if (!ReadValue(body, at, uid) || at >= body.size()) return false;
    loggedIn = body[at] != 0;  // the empty text is the single byte 0
    return true;
}

class Fleet {
public:
    // Every client starts Idle with its first connection drawn from the ramp time, so they do not
    // all connect at once. The random draws come from the seed in the options.
    explicit Fleet(const FleetOptions& options)
        : options_(options), clients_(static_cast<size_t>(options.clients)), rng_(options.seed) {
        epoll_ = epoll_create1(EPOLL_CLOEXEC);
        address_.sin_family = AF_INET;
        address_.sin_port = htons(options.port);
        inet_pton(AF_INET, options.host.c_str(), &address_.sin_addr);
        std::uniform_real_distribution<double> ramp(0, std::max(0.0, options.rampSeconds));
        for (size_t i = 0; i < clients_.size(); ++i) {
            clients_[i].sequence = EchoSequence(static_cast<uint32_t>(i));
            clients_[i].nextAt = ramp(rng_);
        }
    }
    ~Fleet() {
        for (auto& c : clients_)
            if (c.fd >= 0) close(c.fd);
        close(epoll_);
    }

    // Each pass reads the clock once and uses that `now` for all its work, so every client in the
    // pass is judged by the same time. Returns when the Close phase has no open socket left.
    FleetCounts Run(const std::function<void(double)>& everySecond) {
        const auto start = std::chrono::steady_clock::now();
        double lastSecond = 0, phaseSince = 0;
        std::vector<epoll_event> events(1024);
        while (true) {
            const double now =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (now - lastSecond >= 1) {
                // The next call is counted from this one, so calls are at least a second apart and
                // a slow pass delays them instead of bunching them.
                lastSecond = now;
                if (everySecond) everySecond(now);
            }
            if (phase_ == Phase::Load && now >= options_.seconds) {
                phase_ = Phase::Drain, phaseSince = now;
                counts_.loadSeconds = now;
            }
            // Drain ends early when nothing is awaited any more, or at its time limit with the
            // rest counted as outstanding.
            if (phase_ == Phase::Drain && (Drained() || now - phaseSince >= options_.drainSeconds)) {
                phase_ = Phase::Close, phaseSince = now;
                for (size_t i = 0; i < clients_.size(); ++i) {
                    // Must be read before Leave, which takes the client out of Live.
                    counts_.outstandingAtEnd +=
                        clients_[i].state == State::Live ? clients_[i].sequence.Outstanding() : 0;
                    if (clients_[i].fd >= 0 && clients_[i].state != State::Leaving) Leave(i, false, now);
                }
            }
            if (phase_ == Phase::Close && OpenCount() == 0) break;
            // Tick gives up on each leaving client after 15 s; this limit of 16 s ends the run
            // even if some socket is still open.
            if (phase_ == Phase::Close && now - phaseSince >= kCloseStallSeconds + 1) {
                for (size_t i = 0; i < clients_.size(); ++i)
                    if (clients_[i].fd >= 0) ++counts_.closeStalls, Drop(i, now);
                break;
            }
            // The timeout of 1 ms keeps the timed work in Tick going while no socket is ready.
            const int ready = epoll_wait(epoll_, events.data(), static_cast<int>(events.size()), 1);
            for (int k = 0; k < ready; ++k) {
                const size_t i = events[k].data.u32;
                if (clients_[i].fd < 0) continue;
                // The first event on a connecting socket only tells that the attempt has ended,
                // well or badly. Data that is already there is reported again by the next wait, as
                // the sockets are watched level-triggered.
                if (clients_[i].state == State::Connecting) {
                    Connected(i, now);
                    continue;
                }
                if (events[k].events & EPOLLOUT) Flush(i, now);
                // Flush may just have dropped the client, so `fd` is checked again before reading.
                if (clients_[i].fd >= 0 && (events[k].events & (EPOLLIN | EPOLLHUP | EPOLLERR | EPOLLRDHUP)))
                    Read(i, now);
            }
            // Runs after the events, so echoes read in this pass already make room in the send
            // window.
            for (size_t i = 0; i < clients_.size(); ++i) Tick(i, now);
        }
        // The sequences live through all reconnections, so one sum at the end covers every
        // connection.
        for (const auto& c : clients_) counts_.lost += c.sequence.Lost();
        return counts_;
    }

private:
    // ---- timed actions ----

    void Tick(size_t i, double now) {
        // Does what the clock alone decides for one client: connecting, sending, leaving and
        // giving up on a silent server.
        Client& c = clients_[i];
        switch (c.state) {
            case State::Idle:
                if (phase_ == Phase::Load && now >= c.nextAt) Connect(i, now);
                break;
            case State::Connecting:
            case State::AwaitIdentify:
            case State::AwaitLogin:
                // Enter restarts `since` at each state, so connecting, identifying and logging in
                // each have the full handshake time.
                if (now - c.since > options_.handshakeSeconds) {
                    std::fprintf(stderr, "client %zu (user id %u, since %.1f s): %s within %.0f s; dropped\n",
                                 i, c.uid, c.since,
                                 c.state == State::Connecting      ? "not connected"
                                 : c.state == State::AwaitIdentify ? "no identify reply"
                                                                   : "no login",
                                 options_.handshakeSeconds);
                    ++counts_.handshakeStalls;
                    Drop(i, now);
                }
                break;
            // A queued client has no time limit here; it moves on by a record from the server, a
            // closed connection or the Close phase.
            case State::Waiting:
                break;
            case State::Live:
                if (phase_ != Phase::Load) break;
                if (now >= c.leaveAt) {
                    // Half of the clients say goodbye with the Disconnect command, the others just
                    // close, which leaves a record to resume.
                    Leave(i, std::bernoulli_distribution(0.5)(rng_), now);
                    break;
                }
                // Without an interval this fills the window in one go: with a window of 4 and 1
                // outstanding, 3 are sent. With an interval the first message moves `nextAt`
                // ahead, so at most one goes out per pass.
                while (c.sequence.Outstanding() < static_cast<uint64_t>(options_.window) && now >= c.nextAt) {
                    SendNumbered(i, now);
                    c.nextAt = options_.intervalMs > 0 ? now + options_.intervalMs / 1000.0 : now;
                    // The send failed and dropped the client; it is Idle now and must not send any
                    // more.
                    if (c.fd < 0) return;
                }
                break;
            case State::Leaving:
                if (now - c.since > kCloseStallSeconds) {
                    std::fprintf(stderr, "client %zu: the server did not close within %.0f s; dropped\n", i,
                                 kCloseStallSeconds);
                    ++counts_.closeStalls;
                    Drop(i, now);
                }
                break;
        }
    }

    // ---- connection life ----

    void Connect(size_t i, double now) {
        Client& c = clients_[i];
        c.fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (c.fd < 0) {
            ++counts_.connectFailures;
            std::perror("socket");
            // The client stays Idle with no socket and tries again in a second.
            c.nextAt = now + 1;
            return;
        }
        const int one = 1;
        // Switches off the delay TCP may put on small segments, so that a short frame goes out
        // without waiting for more data.
        setsockopt(c.fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        ++counts_.connects;
        c.in.clear(), c.out.clear();
        c.loggedIn = false, c.shutPending = false, c.watchingWrite = false;
        // Opened at each attempt, so numbers start at 0 again and echoes still due from the
        // connection before are told apart as Carried.
        c.sequence.NewEpoch();
        Enter(c, State::Connecting, now);
        const int result = connect(c.fd, reinterpret_cast<const sockaddr*>(&address_), sizeof address_);
        epoll_event event{};
        // Writability is what reports the end of a non-blocking connect, so EPOLLOUT is watched
        // from the start.
        event.events = EPOLLIN | EPOLLRDHUP | EPOLLOUT;
        event.data.u32 = static_cast<uint32_t>(i);
        epoll_ctl(epoll_, EPOLL_CTL_ADD, c.fd, &event);
        c.watchingWrite = true;
        if (result != 0 && errno != EINPROGRESS) {
            ++counts_.connectFailures;
            std::fprintf(stderr, "client %zu: connect failed: %s\n", i, std::strerror(errno));
            Drop(i, now);
        }
    }

    void Connected(size_t i, double now) {
        Client& c = clients_[i];
        int error = 0;
        socklen_t length = sizeof error;
        // The result of a non-blocking connect is kept on the socket; 0 means it is established.
        getsockopt(c.fd, SOL_SOCKET, SO_ERROR, &error, &length);
        if (error != 0) {
            ++counts_.connectFailures;
            std::fprintf(stderr, "client %zu: connect failed: %s\n", i, std::strerror(error));
            Drop(i, now);
            return;
        }
        Bytes request;
        // The identify request is the bare user id, queued without a frame or record around it. An
        // id of 0 presents a new client.
        bench::AppendCount(request, c.uid);
        // Lets Flush count these bytes apart from the framed traffic.
        c.identifyLeft = request.size();
        // The state is set before queueing because Queue can drop the client; set afterwards, it
        // would overwrite Idle on a closed socket.
        Enter(c, State::AwaitIdentify, now);
        Queue(i, request, now);
    }

    // Leaves: the Disconnect command first when asked, then the sending side shut; the server closes.
    void Leave(size_t i, bool byCommand, double now) {
        Client& c = clients_[i];
        // There is no established stream to shut down yet, so the attempt is simply given up and
        // not counted as a leave.
        if (c.state == State::Connecting) {
            Drop(i, now);
            return;
        }
        // Leaves forced by the end of the run are kept out of these two figures.
        if (phase_ == Phase::Load) ++(byCommand ? counts_.leftByCommand : counts_.leftByClosing);
        c.leftByCommand = byCommand;
        Enter(c, State::Leaving, now);
        // Set before the write below, since Flush shuts the sending side as soon as `out` is
        // empty.
        c.shutPending = true;
        if (byCommand)
            QueueRecord(i, NetCmd::Disconnect, {}, now);
        else
            Flush(i, now);
    }

    // The connection is over (the server closed it, or it is dropped): a new one follows after a pause.
    void Drop(size_t i, double now) {
        Client& c = clients_[i];
        if (c.fd >= 0) {
            epoll_ctl(epoll_, EPOLL_CTL_DEL, c.fd, nullptr);
            close(c.fd);
            c.fd = -1;
        }
        // Has to be worked out before `leftByCommand` and `uid` are reset below. A connection that
        // never got logged in leaves no record to expect.
        c.expectResume = c.uid != 0 && c.loggedIn && !c.leftByCommand;
        if (c.leftByCommand) c.uid = 0;  // the record is gone: come back as a new client
        c.leftByCommand = false;
        c.in.clear(), c.out.clear();
        Enter(c, State::Idle, now);
        // A random pause of up to `maxPauseMs`: with 2000, the client returns between 0 and 2 s
        // from now. It matters only during Load, as Tick connects in no other phase.
        c.nextAt =
            now + std::uniform_int_distribution<int>(0, std::max(0, options_.maxPauseMs))(rng_) / 1000.0;
    }

    // All state changes go through here, because the limits in Tick are measured from `since`.
    void Enter(Client& c, State state, double now) {
        c.state = state;
        c.since = now;
    }

    // Idle, queued and leaving clients do not hold up the drain: none of them waits for an echo
    // that would still be counted as outstanding.
    bool Drained() const {
        for (const auto& c : clients_) {
            if (c.state == State::Connecting || c.state == State::AwaitIdentify ||
                c.state == State::AwaitLogin)
                return false;
            if (c.state == State::Live && c.sequence.Outstanding() > 0) return false;
        }
        return true;
    }

    size_t OpenCount() const {
        size_t open = 0;
        for (const auto& c : clients_) open += c.fd >= 0;
        return open;
    }

    // ---- writing ----

    void SendNumbered(size_t i, double now) {
        Client& c = clients_[i];
        // Never smaller than the 16-byte head, as WriteNumbered writes nothing into a shorter
        // payload; the rest is filler.
        Bytes payload(static_cast<size_t>(std::max<int>(options_.payloadBytes, kNumberedHeadBytes)), 0x5a);
        // The number counts as sent from here on, even if its bytes stay in `out` or the
        // connection fails first.
        WriteNumbered(payload, c.sequence.NextToSend());
        ++counts_.sent;
        QueueRecord(i, options_.command, payload, now);
    }

    // Echo messages go as call records ('D', which the server echoes without decoding); commands
    // as raw records ('J'), whose empty bodies are not calls.
    void QueueRecord(size_t i, uint8_t cmd, const Bytes& body, double now) {
        if (clients_[i].loggedIn) ++counts_.recordsWhileLoggedIn;
        const bool echo = cmd == NetCmd::Local || cmd == NetCmd::LocalRT;
        Queue(i, bench::Frame(bench::Record(echo ? 'D' : 'J', cmd, body)), now);
    }

    void Queue(size_t i, const Bytes& bytes, double now) {
        Client& c = clients_[i];
        // Goes behind any bytes still unsent, so frames keep their order and are never mixed.
        c.out.insert(c.out.end(), bytes.begin(), bytes.end());
        Flush(i, now);
    }

    // Writes as much of `out` as the socket takes. May drop the client, after which its buffers
    // are empty and `fd` is -1.
    void Flush(size_t i, double now) {
        Client& c = clients_[i];
        size_t done = 0;
        while (done < c.out.size()) {
            // MSG_NOSIGNAL turns a write to a closed connection into an error return; a SIGPIPE
            // would end the whole generator by default.
            const ssize_t n = send(c.fd, c.out.data() + done, c.out.size() - done, MSG_NOSIGNAL);
            if (n > 0) {
                // The identify request is first in `out`, so the first bytes written belong to it.
                // With 3 left and 10 written, 3 count as identify bytes and 7 as sent.
                const size_t identify = std::min(c.identifyLeft, static_cast<size_t>(n));
                c.identifyLeft -= identify;
                counts_.identifyBytes += identify;
                counts_.bytesSent += static_cast<size_t>(n) - identify;
                done += static_cast<size_t>(n);
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                // The socket's buffer is full; the rest waits for the next EPOLLOUT.
                break;
            } else {
                std::fprintf(stderr, "client %zu: send failed: %s\n", i, std::strerror(errno));
                ++counts_.closedByServer;
                Drop(i, now);
                return;
            }
        }
        c.out.erase(c.out.begin(), c.out.begin() + static_cast<std::ptrdiff_t>(done));
        // Write events are asked for only while bytes wait. An idle socket is nearly always
        // writable and would wake the loop on every pass.
        WatchWrite(i, !c.out.empty());
        // Shutting only after the last byte lets a queued Disconnect go out first. The receiving
        // side stays open, so records are still read until the server closes.
        if (c.out.empty() && c.shutPending) {
            c.shutPending = false;
            shutdown(c.fd, SHUT_WR);
        }
    }

    void WatchWrite(size_t i, bool on) {
        Client& c = clients_[i];
        if (c.watchingWrite == on) return;
        c.watchingWrite = on;
        epoll_event event{};
        event.events = EPOLLIN | EPOLLRDHUP | (on ? EPOLLOUT : 0u);
        event.data.u32 = static_cast<uint32_t>(i);
        epoll_ctl(epoll_, EPOLL_CTL_MOD, c.fd, &event);
    }

    // ---- reading ----

    void Read(size_t i, double now) {
        Client& c = clients_[i];
        uint8_t buffer[65536];
        while (c.fd >= 0) {
            const ssize_t n = recv(c.fd, buffer, sizeof buffer, 0);
            if (n > 0) {
                counts_.bytesReceived += static_cast<uint64_t>(n);
                c.in.insert(c.in.end(), buffer, buffer + n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
            // Whole frames that came before the close still count, and they may change the state
            // looked at below.
            TakeRecords(i, now);
            if (c.fd < 0) return;
            if (c.state == State::AwaitIdentify) {
                // Closed before the identify reply: the server refused the connection (a failure).
                ++counts_.closedBeforeIdentify;
            } else if (c.state != State::Leaving) {
                std::fprintf(stderr, "client %zu: the server closed the connection (%s)\n", i,
                             n == 0 ? "end of stream" : std::strerror(errno));
                ++counts_.closedByServer;
            }
            // TakeRecords has removed every whole frame, so anything left was cut off by the
            // close.
            if (!c.in.empty()) {
                std::fprintf(stderr, "client %zu: %zu bytes of a partial frame at the end of the stream\n", i,
                             c.in.size());
                ++counts_.streamErrors;
            }
            // Comes last because it clears `in` and leaves the state Idle, both of which are used
            // above.
            Drop(i, now);
            return;
        }
        TakeRecords(i, now);
    }

    void TakeRecords(size_t i, double now) {
        Client& c = clients_[i];
        // A record can drop the connection (which clears `in`): the reading stops there.
        const StreamError error = TakeServerRecords(c.in, [&](const ServerRecord& record) {
            OnRecord(i, record, now);
            return c.fd >= 0;
        });
        // The handler refuses only after a drop, so whatever passes this line is a malformed
        // stream on an open connection.
        if (error == StreamError::None || c.fd < 0) return;
        std::fprintf(stderr, "client %zu: %s; connection dropped\n", i, StreamErrorText(error));
        ++counts_.streamErrors;
        // The bad frame stays at the front of `in` and would fail again at each read, so the
        // connection cannot go on.
        Drop(i, now);
    }

    void OnRecord(size_t i, const ServerRecord& record, double now) {
        Client& c = clients_[i];
        if (c.fd < 0) return;
        // Compared before the switch, so the configured echo command is treated as an echo
        // whatever its value.
        if (record.cmd == options_.command) {
            EchoNumber echo;
            if (!ReadNumbered(record.body, echo)) {
                ++counts_.unknown;
                return;
            }
            Count(i, c.sequence.Receive(echo), echo);
            return;
        }
        switch (record.cmd) {
            case NetCmd::Identify: {
                uint32_t uid = 0;
                bool loggedIn = false;
                if (!ReadIdentify(record.body, uid, loggedIn)) {
                    std::fprintf(stderr, "client %zu: identify reply too short; connection dropped\n", i);
                    ++counts_.streamErrors;
                    Drop(i, now);
                    return;
                }
                // The id the server assigned is presented at the next connection, which is how a
                // record is found again.
                c.uid = uid;
                if (c.state == State::AwaitIdentify) {
                    ++(loggedIn ? counts_.resumed : counts_.fresh);
                    // Within its reconnection window the record must still be there.
                    if (std::exchange(c.expectResume, false) && !loggedIn) ++counts_.lostRecords;
                    if (loggedIn)
                        GoLive(i, now);
                    else
                        Login(i, now);
                } else if (c.state == State::AwaitLogin && loggedIn) {
                    ++counts_.logins;
                    GoLive(i, now);
                }
                c.loggedIn = c.loggedIn || loggedIn;
                return;
            }
            case NetCmd::QueueUp:
                // Moving to Waiting also stops the handshake limit, since time in the queue is not
                // a stall.
                if (c.state == State::AwaitLogin) Enter(c, State::Waiting, now), ++counts_.queued;
                return;
            case NetCmd::QueueCancellation:
                // A place has come free: the login request is sent again, with a fresh handshake
                // limit.
                if (c.state == State::Waiting) Login(i, now);
                return;
            case NetCmd::ServerFull:
                ++counts_.refused;
                // A client that is already leaving must not start over, which would restart its
                // closing time.
                if (c.state != State::Leaving) Leave(i, false, now);
                return;
            case NetCmd::SendHeartbeat:
                ++counts_.heartbeatsAnswered;
                QueueRecord(i, NetCmd::RevdHeartbeat, {}, now);
                return;
            default:
                ++counts_.otherRecords;
                return;
        }
    }

    // Books the verdict on one echo. Expected outcomes are only counted; gaps, late and misrouted
    // echoes also print the details needed to trace them.
    void Count(size_t i, EchoVerdict verdict, const EchoNumber& echo) {
        switch (verdict) {
            case EchoVerdict::InOrder:
                ++counts_.inOrder;
                return;
            case EchoVerdict::Carried:
                ++counts_.carried;
                return;
            case EchoVerdict::Gap:
                std::fprintf(stderr, "client %zu: echo %u/%llu skips numbers\n", i, echo.epoch,
                             static_cast<unsigned long long>(echo.number));
                return;  // counted by the sequence
            case EchoVerdict::Late:
                std::fprintf(stderr, "client %zu: echo %u/%llu duplicated or reordered\n", i, echo.epoch,
                             static_cast<unsigned long long>(echo.number));
                ++counts_.late;
                return;
            case EchoVerdict::Misrouted:
                std::fprintf(stderr, "client %zu: echo of client %u\n", i, echo.client);
                ++counts_.misrouted;
                return;
            case EchoVerdict::Unknown:
                ++counts_.unknown;
                return;
        }
    }

    // Used after an identify reply without a player id and again after waiting in the queue. The
    // state is set first, as the write can drop the client.
    void Login(size_t i, double now) {
        Enter(clients_[i], State::AwaitLogin, now);
        // The first request of a client that is not logged in logs it in and is not answered.
        QueueRecord(i, options_.command, Bytes{0}, now);
    }

    void GoLive(size_t i, double now) {
        Client& c = clients_[i];
        c.loggedIn = true;
        Enter(c, State::Live, now);
        c.nextAt = now;
        // Lifetimes are exponential: many short and a few long ones around the mean. The
        // distribution takes a rate, so a mean of 60 s becomes 1/60; the lower bound of 0.001
        // prevents a division by zero.
        c.leaveAt = now + std::exponential_distribution<double>(
                              1.0 / std::max(0.001, options_.meanLifeSeconds))(rng_);
    }

    FleetOptions options_;
    // Sized once in the constructor and never resized, so references held across calls stay valid.
    // The index is the client's number in its messages and in the epoll events.
    std::vector<Client> clients_;
    std::mt19937_64 rng_;
    FleetCounts counts_;
    Phase phase_ = Phase::Load;
    int epoll_ = -1;
    sockaddr_in address_{};
};

}  // namespace

// Blocks the calling thread for the whole run; `everySecond` is called on that same thread, so a
// slow callback holds up all clients.
FleetCounts RunFleet(const FleetOptions& options, const std::function<void(double)>& everySecond) {
    Fleet fleet(options);
    return fleet.Run(everySecond);
}

}  // namespace LoadGenerator
