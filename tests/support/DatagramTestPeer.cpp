/*
 * Plays the server side of the datagram protocol for tests, on a thread of its own over a loopback
 * UDP socket. Each round of Run reads waiting datagrams, updates the session kernels, delivers
 * what they have put together and sends what is due. A datagram goes through Take, TakeRecords and
 * TakeRecord; records carried inside kernel frames come back to TakeRecords through Deliver.
 * Scripts, the outgoing queue and the logs are shared with the test's thread under mutex_, while
 * these methods use sessions and kernels on the peer thread alone.
 */
#include "tests/support/DatagramTestPeer.h"

#include <poll.h>

#include <algorithm>
#include <string>

#include "framework/serialization/BufferPool.h"
#include "framework/serialization/NetConvert.h"
#include "framework/serialization/share/NetCmd.h"
#include "platform/runtime/Clock.h"

namespace tessera::testsupport {

using Net::Share::NetCmd;

namespace {
constexpr size_t kMaxDatagram = 65536;
}  // namespace

DatagramTestPeer::DatagramTestPeer() : DatagramTestPeer(Options{}) {}

DatagramTestPeer::DatagramTestPeer(Options options)
    : options_(options),
      socket_(io_, asio::ip::udp::endpoint(asio::ip::address_v4::loopback(), 0)),
      buffer_(kMaxDatagram),
      nextUid_(options.firstUid) {
    // ReceiveAll reads until the socket reports an error, so a blocking socket would hold the loop
    // there and stop updates and sends.
    socket_.non_blocking(true);
    // Hundreds of clients announce themselves in one burst; the system's default buffer drops part of
    // it while a loaded machine keeps this thread from reading (the system caps the size asked).
    asio::error_code ignored;
    socket_.set_option(asio::socket_base::receive_buffer_size(4 << 20), ignored);
    port_ = socket_.local_endpoint().port();
    thread_ = std::thread([this] { Run(); });
}

DatagramTestPeer::~DatagramTestPeer() {
    Stop();
}

void DatagramTestPeer::Stop() {
    // A second call finds the thread no longer joinable and does nothing more, so the destructor
    // may follow an explicit Stop.
    stop_.store(true);
    if (thread_.joinable()) thread_.join();
}

asio::ip::udp::endpoint DatagramTestPeer::Endpoint() const {
    return asio::ip::udp::endpoint(asio::ip::address_v4::loopback(), port_);
}

void DatagramTestPeer::Answer(uint16_t hash, std::vector<platform::Boxed> args, uint32_t delayMs) {
    std::lock_guard lock(mutex_);
    // Replaces an earlier answer for the same hash. The script is not used up by a call, so it
    // keeps answering until Silence removes it.
    script_[hash] = Script{std::move(args), delayMs};
}

void DatagramTestPeer::Silence(uint16_t hash) {
    std::lock_guard lock(mutex_);
    script_.erase(hash);
}

// Only queues; the socket and kernel work happens later in SendDue on the peer thread. The records
// come without a head, which is added on the way out.
void DatagramTestPeer::Send(int session, Bytes records, bool reliable) {
    std::lock_guard lock(mutex_);
    outgoing_.push_back(Outgoing{session, platform::Clock::TickCount(), reliable, false, std::move(records)});
}

void DatagramTestPeer::SendDatagram(int session, Bytes bytes) {
    std::lock_guard lock(mutex_);
    outgoing_.push_back(Outgoing{session, platform::Clock::TickCount(), false, true, std::move(bytes)});
}

std::vector<DatagramTestPeer::Received> DatagramTestPeer::Records() {
    std::lock_guard lock(mutex_);
    return received_;
}

std::vector<uint32_t> DatagramTestPeer::IdentifyRequests() {
    std::lock_guard lock(mutex_);
    return identifies_;
}

int DatagramTestPeer::LatestSession() {
    std::lock_guard lock(mutex_);
    return latest_;
}

// ---- the peer thread ----

void DatagramTestPeer::Run() {
    while (!stop_.load()) {
        // Waits at most 1 ms, so kernels are updated and delayed answers leave soon after they are
        // due even when nothing arrives.
        pollfd entry{socket_.native_handle(), POLLIN, 0};
        ::poll(&entry, 1, 1);
        ReceiveAll();
        for (auto& [address, session] : sessions_) {
            session.kernel->Update();
            Deliver(session);
        }
        SendDue();
    }
}

void DatagramTestPeer::ReceiveAll() {
    for (;;) {
        asio::ip::udp::endpoint from;
        asio::error_code error;
        const size_t size = socket_.receive_from(asio::buffer(buffer_), from, 0, error);
        if (error) return;
        auto found = sessions_.find(from);
        if (found == sessions_.end()) {
            Session session;
            {
                std::lock_guard lock(mutex_);
                session.id = ++nextSession_;
                latest_ = session.id;
            }
            session.address = from;
            found = sessions_.emplace(from, std::move(session)).first;
            ResetKernel(found->second);
        }
        Take(found->second, buffer_.data(), size);
        // Erased only once Take has returned, because Take still works on this session after the
        // disconnect record. A later datagram from the same address then opens a new session with
        // a new id.
        if (found->second.ended) sessions_.erase(found);
    }
}

void DatagramTestPeer::ResetKernel(Session& session) {
    auto kernel = std::make_unique<Net::Share::QuillKernel>();
    kernel->SetMTU(options_.mtu);
    kernel->SetRTO(options_.rto);
    kernel->SetFlowControl(options_.flow);
    const auto address = session.address;
    kernel->SetOnSender([this, address](const Net::System::ByteArray& frame) {
        Write(address, options_.head.Seal(RecordBytes('J', NetCmd::ReliableTransport, *frame)));
    });
    session.kernel = std::move(kernel);
}

void DatagramTestPeer::Take(Session& session, const uint8_t* data, size_t size) {
    const auto body = options_.head.Open(data, size);
    const auto records = body ? ParseRecords(body->data(), body->size()) : std::nullopt;
    if (!records) {
        bad_.fetch_add(1);
        return;
    }
    TakeRecords(session, *records, false);
}

void DatagramTestPeer::TakeRecords(Session& session, const std::vector<PacketRecord>& records,
                                   bool reliable) {
    for (const auto& record : records) TakeRecord(session, record, reliable);
}

void DatagramTestPeer::TakeRecord(Session& session, const PacketRecord& record, bool reliable) {
    const uint32_t now = platform::Clock::TickCount();
    switch (record.cmd) {
        case NetCmd::Identify: {
            size_t at = 0;
            const auto pre = ReadUInt32(record.payload.data(), record.payload.size(), at);
            if (!pre) {
                bad_.fetch_add(1);
                return;
            }
            // A uid of 0 asks for a new one from nextUid_; another value is echoed back.
            uint32_t uid = *pre;
            {
                std::lock_guard lock(mutex_);
                identifies_.push_back(*pre);
                if (uid == 0) uid = nextUid_++;
            }
            if (options_.answerIdentify) {
                // Replaces the kernel before the reply goes out, so reliable traffic after it
                // starts from fresh state.
                ResetKernel(session);
                Write(session.address,
                      options_.head.Seal(IdentifyReplyBytes(uid, "user" + std::to_string(uid))));
            }
            break;
        }
        case NetCmd::ReliableTransport:
            if (reliable) {
                bad_.fetch_add(1);  // frames travel in plain datagrams only
                break;
            }
            session.kernel->Input(Net::System::NewByteArray(record.payload));
            Deliver(session);
            break;
        case NetCmd::SendHeartbeat:
            Write(session.address, options_.head.Seal(RecordBytes('J', NetCmd::RevdHeartbeat, {})));
            break;
        case NetCmd::Disconnect:
            session.ended = true;
            break;
        default:
            break;
    }
    // Stays 0 for raw records and for calls that do not decode, and a hash of 0 gets no scripted
    // answer.
    uint16_t hash = 0;
    if (record.marker == 'D') {
        auto bytes = Net::System::NewByteArray(record.payload);
        const auto call =
            Net::Serialize::NetConvert::Deserialize(bytes, 0, static_cast<int32_t>(bytes->size()));
        if (!call.error) hash = call.hash;
    }
    const Received received{session.id, reliable, now, record, hash};
    {
        std::lock_guard lock(mutex_);
        if (auto found = script_.find(hash); hash != 0 && found != script_.end()) {
            // The answer returns by the route the call came, reliable or plain: with delayMs 200
            // and now 5000 it is due at 5200.
            outgoing_.push_back(Outgoing{session.id, now + found->second.delayMs, reliable, false,
                                         CallRecordBytes(record.cmd, hash, found->second.args)});
        }
        received_.push_back(received);
    }
    changed_.notify_all();
    // Called without mutex_, so the hook may use Send, Answer or Records, which take it. It runs
    // on the peer thread and so must not call Stop, which would join that same thread.
    if (options_.onRecord) options_.onRecord(*this, received);
}

void DatagramTestPeer::Deliver(Session& session) {
    Net::System::SegmentPtr package;
    while (session.kernel->Receive(package) > 0) {
        // The records copy their payloads, so the package can go back to the pool before they are
        // used.
        const auto records = ParseRecords(package->Buffer()->data(), static_cast<size_t>(package->Count()));
        Net::System::BufferPool::Push(package);
        if (!records) {
            bad_.fetch_add(1);
            continue;
        }
        TakeRecords(session, *records, true);
    }
}

DatagramTestPeer::Session* DatagramTestPeer::Find(int id) {
    for (auto& [address, session] : sessions_) {
        if (session.id == id) return &session;
    }
    return nullptr;
}

void DatagramTestPeer::SendDue() {
    std::vector<Outgoing> due;
    {
        const uint32_t now = platform::Clock::TickCount();
        std::lock_guard lock(mutex_);
        // Moves waiting entries to the front and due ones to the back, both in queue order, so
        // records due together leave in the order they were queued.
        auto split = std::stable_partition(outgoing_.begin(), outgoing_.end(), [&](const Outgoing& o) {
            return !platform::TickReached(now, o.due);
        });
        due.assign(std::make_move_iterator(split), std::make_move_iterator(outgoing_.end()));
        outgoing_.erase(split, outgoing_.end());
    }
    // The sending runs after the lock is released, so callers of Send are not held up by it.
    // Entries for a session that is no longer in the map are dropped.
    for (auto& o : due) {
        Session* session = Find(o.session);
        if (session == nullptr) continue;
        if (o.reliable) {
            session->kernel->Send(Net::System::NewByteArray(std::move(o.bytes)));
        } else {
            Write(session->address, o.raw ? o.bytes : options_.head.Seal(o.bytes));
        }
    }
}

void DatagramTestPeer::Write(const asio::ip::udp::endpoint& to, const Bytes& datagram) {
    asio::error_code ignored;  // a full socket buffer loses the datagram, as the network would
    socket_.send_to(asio::buffer(datagram), to, 0, ignored);
}

}  // namespace tessera::testsupport
