// Many datagram clients of the framework's datagram servers driven from one thread through one epoll set.
// Each is what the project's QuillClient puts on the wire, without its threads: one connected UDP socket and
// the client's reliable-UDP kernel (QuillKernel, default settings). It sends the identify request ('J'
// 18, previous user id 0) in a CRC8-headed datagram, once a second until a reply comes; every frame and
// acknowledgement the kernel emits leaves as one ReliableTransport (15) record in a datagram of its
// own; received 15 records feed the kernel, and the records of each package it releases are read in
// order. Heartbeat requests are answered.
//
// Local (3) requests travel as the client sends them, in plain datagrams (echoed the same way), with
// a sequence number in the payload's first 4 bytes; one whose echo has not come within 200 ms is sent
// again and counted. CallRpc requests are reliable: each is one kernel package.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "tools/load/FrameWire.h"
#include "tools/load/ReadySockets.h"
#include "tools/load/RoundTrips.h"
#include "framework/base/helpers/CRCHelper.h"
#include "framework/client/core/FrameReading.h"
#include "framework/client/kernel/QuillKernel.h"
#include "framework/serialization/BufferPool.h"
#include "framework/serialization/Segment.h"
#include "framework/serialization/share/NetCmd.h"

namespace bench {

class QuillClientPool {
public:
    static constexpr int32_t kDatagramRoom = 65536;
    static constexpr double kLocalResendSeconds = 0.2;

    // Kernels in the given flow mode (the client's default: Normal, one frame in flight).
    explicit QuillClientPool(Net::Share::FlowControlMode flow = Net::Share::FlowControlMode::Normal)
        : flow_(flow) {}
    QuillClientPool(const QuillClientPool&) = delete;
    QuillClientPool& operator=(const QuillClientPool&) = delete;
    ~QuillClientPool() {
        for (auto& c : clients_) {
            if (c->kernel) c->kernel->SetOnSender({});
            if (c->fd >= 0) close(c->fd);
        }
    }

    // Opens `count` clients in an order drawn from `random`; each is identified, then logs in with one
    // call and has the answer to a second one (so that the server has taken the login before any
    // plain datagram of the figures arrives).
    bool Connect(uint16_t port, size_t count, std::mt19937& random) {
        clients_.clear();
        for (size_t i = 0; i < count; ++i) clients_.push_back(std::make_unique<Client>());
        sockaddr_in address = LoopbackAddress(port);
        const auto t0 = LoadClock::now();
        for (const size_t i : ShuffledOrder(count, random)) {
            Client& c = *clients_[i];
            c.fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
            if (c.fd < 0 || connect(c.fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
                return false;
            if (!ready_.Add(c.fd, i)) return false;
            c.kernel = std::make_unique<Net::Share::QuillKernel>();
            c.kernel->SetFlowControl(flow_);
            c.kernel->SetOnSender([this, fd = c.fd](const Net::System::ByteArray& frame) {
                SendRecords(fd, Record('J', Net::Share::NetCmd::ReliableTransport, *frame));
            });
            c.inBytes = Net::System::NewByteArray(static_cast<size_t>(kDatagramRoom));
            c.in = std::make_unique<Net::System::Segment>(c.inBytes, 0, kDatagramRoom, false);
        }
        const Bytes identify = Record('J', Net::Share::NetCmd::Identify, Bytes{0});
        const auto until = After(30);
        auto nextIdentify = LoadClock::now();
        size_t identified = 0;
        while (identified < count && LoadClock::now() < until) {
            if (LoadClock::now() >= nextIdentify) {
                for (auto& c : clients_)
                    if (!c->identified) SendRecords(c->fd, identify);
                nextIdentify = After(1.0);
            }
            identified = 0;
            if (!Pump(1, [](Client&) {})) return false;
            for (auto& c : clients_) identified += c->identified ? 1 : 0;
        }
        if (identified < count) return false;
        connectSeconds_ = SecondsSince(t0);
        Bytes login = CallRecord();
        const Bytes second = CallRecord();
        login.insert(login.end(), second.begin(), second.end());
        for (auto& c : clients_) {
            c->waiting = true;
            c->kernel->Send(Net::System::NewByteArray(login));
            c->kernel->Update();
        }
        return Drain(Bytes{});
    }

    double ConnectionsPerSecond() const {
        return connectSeconds_ > 0 ? static_cast<double>(clients_.size()) / connectSeconds_ : 0;
    }

    RoundTripFigures Measure(Load load, size_t payload, double seconds) {
        local_ = load == Load::Local;
        const Bytes request =
            local_ ? Record('J', Net::Share::NetCmd::Local, Bytes(std::max<size_t>(payload, 4), 7))
                   : CallRecord(payload);
        RoundTripRecorder recorder;
        for (auto& c : clients_) Request(*c, request);
        const double elapsed = RunFor(seconds, [&] {
            const bool ok = Pump(1, [&](Client& c) {
                recorder.Answered(c.sent, LoadClock::now());
                Request(c, request);
            });
            if (local_) ResendLate(request, [&] { recorder.Resent(); });
            return ok;
        });
        if (elapsed < 0 || !Drain(request)) return {};
        return recorder.Finish(elapsed, payload);
    }

private:
    struct Client {
        int fd = -1;
        std::unique_ptr<Net::Share::QuillKernel> kernel;
        Net::System::ByteArray inBytes;
        std::unique_ptr<Net::System::Segment> in;
        bool identified = false;
        bool waiting = false;
        uint32_t sequence = 0;
        LoadClock::time_point sent;
    };

    // `records` behind the CRC8 head, as one datagram.
    void SendRecords(int fd, const Bytes& records) {
        out_.assign(1, 0);
        out_.insert(out_.end(), records.begin(), records.end());
        out_[0] = Net::Helper::CRCHelper::CRC8(out_.data(), 1, static_cast<int32_t>(out_.size()));
        send(fd, out_.data(), out_.size(), MSG_NOSIGNAL);
    }

    void Request(Client& c, const Bytes& request) {
        c.waiting = true;
        c.sent = LoadClock::now();
        if (local_) {
            ++c.sequence;
            request_ = request;
            // The payload starts after the marker, the command and the length's count and bytes.
            const size_t at = 3 + request_[2];
            std::memcpy(request_.data() + at, &c.sequence, sizeof c.sequence);
            SendRecords(c.fd, request_);
        } else {
            c.kernel->Send(Net::System::NewByteArray(request));
            c.kernel->Update();
        }
    }

    template <class OnResend>
    void ResendLate(const Bytes& request, OnResend&& onResend) {
        const auto late = LoadClock::now() - std::chrono::duration_cast<LoadClock::duration>(
                                                 std::chrono::duration<double>(kLocalResendSeconds));
        for (auto& c : clients_) {
            if (!c->waiting || c->sent > late) continue;
            --c->sequence;
            Request(*c, request);
            onResend();
        }
    }

    // Waits (30 s at most) for the answers still out; lost Local requests are sent again.
    bool Drain(const Bytes& request) {
        const auto until = After(30);
        for (;;) {
            const bool any =
                std::any_of(clients_.begin(), clients_.end(), [](auto& c) { return c->waiting; });
            if (!any) return true;
            if (LoadClock::now() >= until) return false;
            if (!Pump(1, [](Client&) {})) return false;
            if (local_ && !request.empty()) ResendLate(request, [] {});
        }
    }

    // Reads every datagram waiting for a ready client and steps its kernel; every kernel steps each
    // 10 ms besides, for its resends. `onAnswer` sees each client whose request was answered.
    template <class OnAnswer>
    bool Pump(int timeoutMs, OnAnswer&& onAnswer) {
        const bool ok = ready_.Wait(timeoutMs, [&](size_t i) {
            Client& c = *clients_[i];
            for (;;) {
                const ssize_t n = recv(c.fd, c.inBytes->data(), c.inBytes->size(), MSG_DONTWAIT);
                if (n <= 0) break;
                if (TakeDatagram(c, static_cast<int32_t>(n))) onAnswer(c);
            }
            c.kernel->Update();
            return true;
        });
        if (LoadClock::now() >= nextSweep_) {
            for (auto& c : clients_) c->kernel->Update();
            nextSweep_ = After(0.01);
        }
        return ok;
    }

    // True when the datagram answered the client's request.
    bool TakeDatagram(Client& c, int32_t count) {
        const uint8_t* bytes = c.inBytes->data();
        if (count < 1 || bytes[0] != Net::Helper::CRCHelper::CRC8(bytes, 1, count)) return false;
        c.in->SetPosition(1);
        bool answered = false;
        while (c.in->Position() < count) {
            Net::Share::RPCModel view;
            if (Net::Client::ReadRecordHead(*c.in, count, view) != Net::Client::RecordRead::Record) break;
            c.in->SetPosition(view.index + view.count);
            if (view.cmd != Net::Share::NetCmd::ReliableTransport) {
                answered |= TakeRecord(c, view);
                continue;
            }
            c.kernel->Input(view.buffer, view.index, view.count);
            Net::System::SegmentPtr package;
            while (c.kernel->Receive(package) > 0) {
                const int32_t end = package->Count();
                package->SetPosition(0);
                while (package->Position() < end) {
                    Net::Share::RPCModel inner;
                    if (Net::Client::ReadRecordHead(*package, end, inner) != Net::Client::RecordRead::Record)
                        break;
                    package->SetPosition(inner.index + inner.count);
                    answered |= TakeRecord(c, inner);
                }
                Net::System::BufferPool::Push(package);
            }
        }
        return answered;
    }

    bool TakeRecord(Client& c, const Net::Share::RPCModel& record) {
        using Net::Share::NetCmd;
        switch (record.cmd) {
            case NetCmd::Identify:
                c.identified = true;
                return false;
            case NetCmd::SendHeartbeat:
                SendRecords(c.fd, Record('J', NetCmd::RevdHeartbeat, {}));
                return false;
            case NetCmd::CallRpc:
                break;
            case NetCmd::Local: {
                uint32_t sequence = 0;
                if (record.count < 4) return false;
                std::memcpy(&sequence, record.buffer->data() + record.index, sizeof sequence);
                if (sequence != c.sequence) return false;  // the echo of a request sent again
                break;
            }
            default:
                return false;
        }
        if (!c.waiting) return false;
        c.waiting = false;
        return true;
    }

    std::vector<std::unique_ptr<Client>> clients_;
    ReadySockets ready_;
    LoadClock::time_point nextSweep_;
    Bytes out_, request_;
    Net::Share::FlowControlMode flow_;
    bool local_ = false;
    double connectSeconds_ = 0;
};

}  // namespace bench
