// ServerCore: the send path. Every send form only queues on a client's reliable or unreliable queue;
// the sender thread "SendDataHandle" starts one send job per client that writes the queued messages
// as packet records into frames and puts them on the wire.

#include <algorithm>

#include <fmt/format.h>

#include "framework/base/logging/NDebug.h"
#include "framework/client/core/ClientBaseDetail.h"
#include "framework/client/core/DatagramHead.h"
#include "framework/client/core/RecordWriting.h"
#include "framework/client/kernel/QuillKernel.h"
#include "framework/serialization/BufferPool.h"
#include "framework/serialization/share/NetCmd.h"
#include "framework/server/ServerCore.h"
#include "framework/server/ServerThread.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/ThreadPool.h"

namespace Net::Server {

using Event::NDebug;
using Share::NetCmd;
using Share::RPCModel;
using Queue = System::QueueSafe<RPCModel>;

namespace {
// An unreliable raw buffer of this many bytes or more is refused at queueing.
constexpr int64_t kMaxUnreliableBuffer = 65508;
// A packet of this many bytes or more does not fit one datagram.
constexpr int64_t kMaxDatagram = 65507;
// A raw buffer of this many bytes or more closes its packet.
constexpr int64_t kBigData = 32768;
// Room kept after a record for its marker, command and length bytes.

int64_t LengthOf(const System::ByteArray& buffer) {
    return buffer ? static_cast<int64_t>(buffer->size()) : 0;
}

RPCModel RawModel(uint8_t cmd, const System::ByteArray& buffer, bool kernel, bool serialize) {
    RPCModel model(cmd, buffer ? buffer : System::NewByteArray(0), kernel, serialize);
    model.bigData = model.count >= kBigData;
    return model;
}

// Whether a reliable buffer needs more MTU-sized pieces than a queue may hold.
bool TooManyPieces(int64_t length, int32_t mtu, int32_t limit) {
    return mtu > 0 && length / mtu > limit;
}

void LogQueueFull(const ServerCore::PlayerPtr& client) {
    NDebug::LogError(fmt::format("[{0}]数据缓存列表超出限制!", client->ToString()));
}

void LogTooBig(const ServerCore::PlayerPtr& client) {
    NDebug::LogError(fmt::format("[{0}]数据太大，请分块发送!", client->ToString()));
}

void LogSendFailure(std::exception_ptr error) {
    NDebug::LogWarning("发送异常:" + platform::FullTextOf(error));
}
}  // namespace

// ---- queueing ----

namespace {
using QueueOf = Queue NetPlayer::*;
constexpr QueueOf kUnreliable = &NetPlayer::udpRPCModels;
constexpr QueueOf kReliable = &NetPlayer::tcpRPCModels;

// Steps 1 and 2 of every queueing: a client that stopped sending drops the message silently, a full
// queue with a log line.
bool Admits(const ServerCore& server, const ServerCore::PlayerPtr& client, const Queue& queue) {
    if (client->CloseSend.load()) return false;
    if (queue.Count() >= server.LimitQueueCount) {
        // One line per burst: a client that keeps a full queue full would otherwise log every message.
        if (!client->QueueFullLogged.exchange(true)) LogQueueFull(client);
        return false;
    }
    client->QueueFullLogged.store(false, std::memory_order_relaxed);
    return true;
}

// Queues the model once admitted, unless the raw form found its buffer too big, and wakes the
// client's send job.
void Put(ServerCore& server, const ServerCore::PlayerPtr& client, QueueOf queue, RPCModel model,
         bool tooBig = false) {
    if (!client || !Admits(server, client, (*client).*queue)) return;
    if (tooBig) {
        LogTooBig(client);
        return;
    }
    ((*client).*queue).Enqueue(std::move(model));
    server.WakeSender(client);
}
}  // namespace

void ServerCore::Send(const PlayerPtr& client, const System::ByteArray& buffer) {
    Send(client, NetCmd::OtherCmd, buffer);
}

void ServerCore::Send(const PlayerPtr& client, uint8_t cmd, const System::ByteArray& buffer) {
    Send(client, cmd, buffer, false, false);
}

void ServerCore::Send(const PlayerPtr& client, bool reliable, const System::ByteArray& buffer) {
    if (reliable)
        SendRT(client, buffer);
    else
        Send(client, buffer);
}

void ServerCore::Send(const PlayerPtr& client, uint8_t cmd, bool reliable, const System::ByteArray& buffer) {
    if (reliable)
        SendRT(client, cmd, buffer);
    else
        Send(client, cmd, buffer);
}

void ServerCore::Send(const PlayerPtr& client, const std::string& func, CallPars pars) {
    Send(client, NetCmd::CallRpc, func, std::move(pars));
}

void ServerCore::Send(const PlayerPtr& client, uint8_t cmd, const std::string& func, CallPars pars) {
    Put(*this, client, kUnreliable, RPCModel(cmd, func, std::move(pars)));
}

void ServerCore::Send(const PlayerPtr& client, uint16_t methodHash, CallPars pars) {
    Send(client, NetCmd::CallRpc, methodHash, std::move(pars));
}

void ServerCore::Send(const PlayerPtr& client, uint8_t cmd, uint16_t methodHash, CallPars pars) {
    Put(*this, client, kUnreliable, RPCModel(cmd, methodHash, std::move(pars)));
}

void ServerCore::Send(const PlayerPtr& client, bool reliable, const std::string& func, CallPars pars) {
    if (reliable)
        SendRT(client, func, std::move(pars));
    else
        Send(client, func, std::move(pars));
}

void ServerCore::Send(const PlayerPtr& client, uint8_t cmd, bool reliable, const std::string& func,
                      CallPars pars) {
    if (reliable)
        SendRT(client, cmd, func, std::move(pars));
    else
        Send(client, cmd, func, std::move(pars));
}

void ServerCore::Send(const PlayerPtr& client, uint8_t cmd, const System::ByteArray& buffer, bool kernel,
                      bool serialize) {
    Put(*this, client, kUnreliable, RawModel(cmd, buffer, kernel, serialize),
        LengthOf(buffer) >= kMaxUnreliableBuffer);
}

void ServerCore::Send(const PlayerPtr& client, const RPCModel& model) {
    Put(*this, client, kUnreliable, model);
}

void ServerCore::SendRT(const PlayerPtr& client, const std::string& func, CallPars pars) {
    SendRT(client, NetCmd::CallRpc, func, std::move(pars));
}

void ServerCore::SendRT(const PlayerPtr& client, uint8_t cmd, const std::string& func, CallPars pars) {
    Put(*this, client, kReliable, RPCModel(cmd, func, std::move(pars)));
}

void ServerCore::SendRT(const PlayerPtr& client, uint16_t methodHash, CallPars pars) {
    SendRT(client, NetCmd::CallRpc, methodHash, std::move(pars));
}

void ServerCore::SendRT(const PlayerPtr& client, uint8_t cmd, uint16_t methodHash, CallPars pars) {
    Put(*this, client, kReliable, RPCModel(cmd, methodHash, std::move(pars)));
}

void ServerCore::SendRT(const PlayerPtr& client, const System::ByteArray& buffer) {
    SendRT(client, NetCmd::OtherCmd, buffer);
}

void ServerCore::SendRT(const PlayerPtr& client, uint8_t cmd, const System::ByteArray& buffer) {
    SendRT(client, cmd, buffer, false, false);
}

void ServerCore::SendRT(const PlayerPtr& client, uint8_t cmd, const System::ByteArray& buffer, bool kernel,
                        bool serialize) {
    Put(*this, client, kReliable, RawModel(cmd, buffer, kernel, serialize),
        TooManyPieces(LengthOf(buffer), MTU, LimitQueueCount));
}

void ServerCore::SendRT(const PlayerPtr& client, const RPCModel& model) {
    Put(*this, client, kReliable, model);
}

// ---- multicast ----

void ServerCore::Multicast(const std::vector<PlayerPtr>& clients, const System::ByteArray& buffer) {
    Multicast(clients, false, NetCmd::OtherCmd, buffer);
}

void ServerCore::Multicast(const std::vector<PlayerPtr>& clients, uint8_t cmd,
                           const System::ByteArray& buffer) {
    Multicast(clients, false, cmd, buffer);
}

void ServerCore::Multicast(const std::vector<PlayerPtr>& clients, bool reliable,
                           const System::ByteArray& buffer) {
    Multicast(clients, reliable, NetCmd::OtherCmd, buffer);
}

void ServerCore::Multicast(const std::vector<PlayerPtr>& clients, bool reliable, uint8_t cmd,
                           const System::ByteArray& buffer) {
    Multicast(clients, reliable, RawModel(cmd, buffer, false, false));
}

void ServerCore::Multicast(const std::vector<PlayerPtr>& clients, bool reliable, uint8_t cmd,
                           const System::ByteArray& buffer, bool kernel, bool serialize) {
    Multicast(clients, reliable, RawModel(cmd, buffer, kernel, serialize));
}

void ServerCore::Multicast(const std::vector<PlayerPtr>& clients, const std::string& func, CallPars pars) {
    Multicast(clients, false, NetCmd::CallRpc, func, std::move(pars));
}

void ServerCore::Multicast(const std::vector<PlayerPtr>& clients, bool reliable, const std::string& func,
                           CallPars pars) {
    Multicast(clients, reliable, NetCmd::CallRpc, func, std::move(pars));
}

void ServerCore::Multicast(const std::vector<PlayerPtr>& clients, uint8_t cmd, const std::string& func,
                           CallPars pars) {
    Multicast(clients, false, cmd, func, std::move(pars));
}

void ServerCore::Multicast(const std::vector<PlayerPtr>& clients, bool reliable, uint8_t cmd,
                           const std::string& func, CallPars pars) {
    const System::ByteArray bytes = OnSerializeRpc(RPCModel(NetCmd::CallRpc, func, std::move(pars)));
    // The encoder has reported its own failure.
    if (!bytes || bytes->empty()) return;
    Multicast(clients, reliable, RPCModel(cmd, bytes, true, false));
}

void ServerCore::Multicast(const std::vector<PlayerPtr>& clients, bool reliable, uint16_t methodHash,
                           CallPars pars) {
    Multicast(clients, reliable, NetCmd::CallRpc, methodHash, std::move(pars));
}

void ServerCore::Multicast(const std::vector<PlayerPtr>& clients, bool reliable, uint8_t cmd,
                           uint16_t methodHash, CallPars pars) {
    Multicast(clients, reliable, RPCModel(cmd, methodHash, std::move(pars)));
}

void ServerCore::Multicast(const std::vector<PlayerPtr>& clients, bool reliable, const RPCModel& model) {
    if (model.buffer && TooManyPieces(LengthOf(model.buffer), MTU, LimitQueueCount)) {
        NDebug::LogError("Multocast数据太大，请分块发送!");
        return;
    }
    for (const PlayerPtr& client : clients) {
        if (!client) continue;
        Queue& queue = reliable ? client->tcpRPCModels : client->udpRPCModels;
        // One slow client misses the message; the clients after it still get it.
        if (!Admits(*this, client, queue)) continue;
        queue.Enqueue(model);
        WakeSender(client);
    }
}

bool ServerCore::CheckSend(const PlayerPtr& client) {
    return client->udpRPCModels.Count() < LimitQueueCount;
}

bool ServerCore::CheckSendRT(const PlayerPtr& client) {
    return client->tcpRPCModels.Count() < LimitQueueCount;
}

// ---- the sender thread and the send jobs ----

void ServerCore::SendDataHandle(std::stop_token token) {
    senderLive_.store(true);
    while (IsRunServer() && !token.stop_requested()) {
        ServerThread::IdleWait(token, 1);
        try {
            const std::shared_ptr<const std::vector<PlayerPtr>> clients = ClientSnapshot();
            for (const PlayerPtr& client : *clients) {
                if (!HasSendWork(client) || client->IsSending.exchange(true)) continue;
                QueueSendJob(client);
            }
            traffic.sendLoopNum.fetch_add(1);
        } catch (...) {
            LogSendFailure(std::current_exception());
        }
    }
    // No job starts from here on (QueueSendJob reads the flag after counting itself in), and the jobs
    // reach into this server: the run ends when the last of them has.
    senderLive_.store(false);
    while (sendJobs_.load() > 0) std::this_thread::yield();
}

namespace {
// The clients whose send jobs this thread's holds keep back, with their servers.
struct HeldWakes {
    int depth = 0;
    std::vector<std::pair<ServerCore*, ServerCore::PlayerPtr>> clients;
};
thread_local HeldWakes t_heldWakes;
}  // namespace

ServerCore::SendWakeHold::SendWakeHold() {
    ++t_heldWakes.depth;
}

ServerCore::SendWakeHold::~SendWakeHold() {
    if (--t_heldWakes.depth > 0) return;
    std::vector<std::pair<ServerCore*, PlayerPtr>> clients;
    clients.swap(t_heldWakes.clients);
    for (const auto& [server, client] : clients) server->WakeSender(client);
}

void ServerCore::WakeSender(const PlayerPtr& client) {
    // A client with a reliable-UDP kernel keeps the sweep's rhythm: its kernel's frames and their
    // acknowledgements are paced by the receive pass's kernel step and the sweep.
    if (!senderLive_.load(std::memory_order_relaxed) || client->Quill) return;
    if (t_heldWakes.depth > 0) {
        t_heldWakes.clients.emplace_back(this, client);
        return;
    }
    // Set before IsSending is tried: a job that cleared IsSending after this exchange found it taken
    // sees the mark and goes again, so no message is left to the sweep.
    client->SendAgain.store(true);
    if (client->IsSending.exchange(true)) return;
    QueueSendJob(client);
}

void ServerCore::QueueSendJob(const PlayerPtr& client) {
    sendJobs_.fetch_add(1);
    if (!senderLive_.load() || !WorkerPool().Queue([this, client] {
            SendWorkCallback(client);
            sendJobs_.fetch_sub(1);
        })) {
        client->IsSending.store(false);
        sendJobs_.fetch_sub(1);
    }
}

int32_t ServerCore::PacketBodyLimit() const {
    return -1;
}

bool ServerCore::HasSendWork(const PlayerPtr& client) const {
    // The core's job sends the two queues and nothing else (a kernel's own retransmissions are stepped
    // by the receive pass): an idle client costs no job.
    return client->udpRPCModels.Count() > 0 || client->tcpRPCModels.Count() > 0 ||
           client->HasCarriedRecord.load(std::memory_order_acquire);
}

void ServerCore::SendWorkCallback(const PlayerPtr& client) {
    for (;;) {
        // What was queued before this point is sent by this pass (the exchange reads the queueing's
        // mark, so its message is seen in the queue).
        client->SendAgain.exchange(false);
        try {
            SendDirect(client);
        } catch (...) {
            LogSendFailure(std::current_exception());
        }
        client->IsSending.store(false);
        // A message queued while this job held IsSending: its queueing could not start a job.
        if (!client->SendAgain.load() || !senderLive_.load() || client->IsSending.exchange(true)) return;
    }
}

void ServerCore::SendDirect(const PlayerPtr& client) {
    std::lock_guard lock(client->sendLock);
    SendDataHandle(client, client->udpRPCModels, false);
    SendRTDataHandle(client, client->tcpRPCModels);
}

void ServerCore::SendDataHandle(const PlayerPtr& client, Queue& queue, bool reliable) {
    const int32_t n = queue.Count();
    if (n <= 0) return;
    System::SegmentPtr stream = System::BufferPool::Take();
    try {
        WriteDataHead(*stream);
        WriteDataBody(client, stream, queue, n, reliable);
        SendByteData(client, PackData(*stream), reliable);
    } catch (...) {
        System::BufferPool::Push(stream);
        throw;
    }
    System::BufferPool::Push(stream);
}

void ServerCore::SendRTDataHandle(const PlayerPtr& client, Queue& queue) {
    const std::shared_ptr<Share::IQuill> kernel = client->Quill;
    if (!kernel) {
        SendDataHandle(client, queue, true);
        return;
    }
    const bool carried = client->HasCarriedRecord.load();
    if ((queue.Count() <= 0 && !carried) || kernel->HasSend()) return;
    const int32_t n = std::min(queue.Count() + (carried ? 1 : 0), PackageLength);
    // The kernel refuses a package over its limit: a block never passes it, and what does not fit
    // stays for the next block.
    const auto* quill = dynamic_cast<const Share::QuillKernel*>(kernel.get());
    const int32_t limit = quill ? quill->MaxPackageSize() : Share::QuillKernel::DefaultMaxPackageSize;
    System::SegmentPtr stream = System::BufferPool::Take();
    System::ByteArray block;
    try {
        stream->SetPosition(0);
        WriteRecords(client, stream, queue, n, true, limit, 0, true);
        const auto& bytes = *stream->Buffer();
        block = System::NewByteArray(std::vector<uint8_t>(bytes.begin(), bytes.begin() + stream->Position()));
    } catch (...) {
        System::BufferPool::Push(stream);
        throw;
    }
    System::BufferPool::Push(stream);
    if (!block->empty()) kernel->Send(block);
}

void ServerCore::WriteDataHead(System::Segment& stream) {
    stream.SetPosition(frame());
}

void ServerCore::ResetDataHead(System::Segment& stream) {
    stream.SetCount(frame());
    stream.SetPosition(frame());
}

void ServerCore::WriteDataBody(const PlayerPtr& client, System::SegmentPtr& stream, Queue& queue,
                               int32_t count, bool reliable) {
    WriteRecords(client, stream, queue, count, reliable, PacketBodyLimit(), frame(), false);
}

void ServerCore::WriteRecords(const PlayerPtr& client, System::SegmentPtr& stream, Queue& queue,
                              int32_t count, bool reliable, int32_t bodyLimit, int32_t head, bool carryOver) {
    int32_t records = 0;
    for (int32_t i = 0; i < count; ++i) {
        RPCModel model;
        if (carryOver && client->HasCarriedRecord.load()) {
            model = std::move(client->carriedRecord);
            client->carriedRecord = RPCModel();
            client->HasCarriedRecord.store(false);
        } else if (!queue.TryDequeue(model)) {
            continue;
        }
        if (model.kernel && model.serialize) {
            System::ByteArray encoded = OnSerializeRpc(model);
            // The encoder has reported its own failure; the message is dropped.
            if (!encoded || encoded->empty()) continue;
            model.SetBuffer(std::move(encoded));
            model.index = 0;
        }
        // The body is the model's view [index, index + count) of its buffer.
        const int64_t length = model.buffer ? model.count : 0;
        if (length < 0 || model.index < 0 || model.index + length > LengthOf(model.buffer)) {
            NDebug::LogError(
                fmt::format("[{0}]消息的数据范围出错: {1}", client->ToString(), model.ToString()));
            continue;
        }
        // A stream's receiver refuses a frame whose body passes its limit and ends the link: a record
        // too big for any frame is dropped, and a frame is closed before it would pass the limit.
        const int64_t record = Client::RecordWriting::RecordSize(static_cast<int32_t>(length));
        if (Client::RecordWriting::TooBig(record, bodyLimit)) {
            NDebug::LogError(fmt::format("[{0}]数据太大，请分段发送! cmd:{1} size:{2} PackageSize:{3}",
                                         client->ToString(), model.cmd, record, bodyLimit));
            continue;
        }
        const int64_t need = Client::RecordWriting::Needed(*stream, frame(), length);
        Client::RecordWriting::MakeRoom(stream, need);
        if (!reliable && need >= MTU && stream->Position() > frame()) {
            SendByteData(client, PackData(*stream), false);
            ResetDataHead(*stream);
            records = 0;
        }
        if (Client::RecordWriting::PassesBodyLimit(*stream, head, record, bodyLimit, records)) {
            if (carryOver) {
                // The first record of the next block.
                client->carriedRecord = std::move(model);
                client->HasCarriedRecord.store(true, std::memory_order_release);
                break;
            }
            SendByteData(client, PackData(*stream), reliable);
            ResetDataHead(*stream);
            records = 0;
        }
        Client::RecordWriting::Write(*stream, model.kernel, model.cmd,
                                     length > 0 ? model.buffer->data() + model.index : nullptr,
                                     static_cast<int32_t>(length));
        ++records;
        if (model.bigData || records >= PackageLength) break;
    }
}

std::vector<uint8_t> ServerCore::PackData(System::Segment& stream) {
    return Share::PackDatagram(stream, frame(), MD5CRC(), Password);
}

void ServerCore::SendByteData(const PlayerPtr& client, const std::vector<uint8_t>& buffer, bool) {
    if (static_cast<int64_t>(buffer.size()) <= frame()) return;
    if (static_cast<int64_t>(buffer.size()) >= kMaxDatagram) {
        NDebug::LogError(fmt::format("[{0}] 数据太大! 请使用SendRT", client->ToString()));
        return;
    }
    if (!WriteDatagram(client->RemotePoint, buffer)) return;
    traffic.sendAmount.fetch_add(1);
    traffic.sendCount.fetch_add(static_cast<int32_t>(buffer.size()));
}

bool ServerCore::WriteDatagram(const EndPoint&, std::span<const uint8_t>) {
    return false;
}

}  // namespace Net::Server
