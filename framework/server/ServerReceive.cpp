// ServerCore: the receive path. One thread per receive group ("ProcessReceive<i>") reads, reassembles
// and checks the frames of the clients of its group and splits them into packet records. Every length
// and count comes from the peer and is checked against the bytes present before it is used.

#include <algorithm>
#include <cstring>
#include <optional>

#include <fmt/format.h>

#include "framework/base/helpers/CRCHelper.h"
#include "framework/base/logging/NDebug.h"
#include "framework/client/core/FrameReading.h"
#include "framework/serialization/BufferPool.h"
#include "framework/serialization/share/NetCmd.h"
#include "framework/server/ReadySet.h"
#include "framework/server/ServerCore.h"
#include "framework/server/ServerThread.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Exceptions.h"

namespace Net::Server {

using Event::NDebug;
using Share::NetCmd;

namespace {

// Relay records keep their bodies as they came; every other call record is decoded.
bool DecodedOnReceipt(uint8_t cmd) {
    return !((cmd >= NetCmd::Local && cmd <= NetCmd::NoticeRT) || cmd == NetCmd::LocalRT);
}

// Holds a record's receive turn for one pass over it, when it was free.
struct ReceiveTurn {
    explicit ReceiveTurn(NetPlayer& record) : record(record), held(record.TryTakeReceiveTurn()) {}
    ~ReceiveTurn() {
        if (held) record.LeaveReceiveTurn();
    }
    ReceiveTurn(const ReceiveTurn&) = delete;
    ReceiveTurn& operator=(const ReceiveTurn&) = delete;
    NetPlayer& record;
    const bool held;
};

int32_t CountOf(const System::Segment& segment) {
    return std::min<int32_t>(segment.Count(), static_cast<int32_t>(segment.Buffer()->size()));
}

}  // namespace

int64_t ServerCore::HeldBytes() const {
    return heldBytes_.Total();
}

// ---- the receive loop ----

void ServerCore::ProcessReceive(const std::shared_ptr<ThreadGroup>& group, std::stop_token token) {
    // The thread waits for its sockets between passes (a stream transport watches them here) and at
    // most 1 ms, as long as a pass that read nothing used to sleep.
    const std::shared_ptr<ReadySet> ready = group->Ready ? group->Ready : std::make_shared<ReadySet>();
    ReadySet::SetCurrent(ready);
    uint64_t nextHeart = receiveStart_.load() + static_cast<uint64_t>(HeartInterval());
    while (IsRunServer() && !token.stop_requested()) {
        bool isSleep = true;
        // What the pass's records queue leaves when the pass ends, one send job per client that got
        // anything, instead of a job per message while the pass still reads.
        std::optional<SendWakeHold> hold(std::in_place);
        try {
            ReceiveProcessed(EndPoint(), isSleep);
            const std::shared_ptr<const std::vector<PlayerPtr>> clients = ClientSnapshot();
            const uint64_t tick = platform::Clock::Milliseconds();
            const bool heartbeat = tick >= nextHeart;
            if (heartbeat) nextHeart = tick + static_cast<uint64_t>(HeartInterval());
            const bool dropped = heldBytes_.HasDropped();
            for (const PlayerPtr& client : *clients) {
                if (!client->Group.Is(group.get()) || client->isDispose.load()) continue;
                // Another thread still reading the record (its old group's, after a group change) keeps
                // it until that read is done; this pass leaves it.
                ReceiveTurn turn(*client);
                if (!turn.held || !client->Group.Is(group.get())) continue;
                // A client whose hold another thread found over budget is removed by its own thread.
                if (dropped && heldBytes_.TakeDropped(client.get())) {
                    RemoveClient(client);
                    continue;
                }
                if (heartbeat) CheckHeart(client, tick);
                if (!client->CloseReceive.load())
                    ResolveDataQueue(client, isSleep, tick);
                else if (client->IsRefused())
                    DiscardReceived(client, isSleep);
                OnClientTick(client);
            }
        } catch (const std::exception& error) {
            NDebug::LogError(platform::FullTextOf(error));
        }
        hold.reset();
        traffic.revdLoopNum.fetch_add(1);
        // After a pass that read something, only what has arrived meanwhile is taken in.
        ready->Wait(isSleep ? 1 : 0);
    }
    ReadySet::SetCurrent(nullptr);
    group->Ready.reset();
}

void ServerCore::ReceiveProcessed(const EndPoint&, bool&) {}

void ServerCore::ReceiveProcessed(const EndPoint& remotePoint, System::SegmentPtr buffer, bool) {
    PlayerPtr client;
    if (!AllClients.TryGetValue(remotePoint, client) || !client) client = AcceptHander(nullptr, remotePoint);
    client->heart.store(0);
    if (client->CloseReceive.load()) {
        System::BufferPool::Push(buffer);
        return;
    }
    client->RevdQueue.Enqueue(std::move(buffer));
}

void ServerCore::ResolveDataQueue(const PlayerPtr& client, bool& isSleep, uint64_t) {
    System::SegmentPtr segment;
    while (client->RevdQueue.TryDequeue(segment)) {
        isSleep = false;
        try {
            DataCRCHandle(client, *segment, false);
        } catch (...) {
            System::BufferPool::Push(segment);
            throw;
        }
        System::BufferPool::Push(segment);
    }
    if (client->Quill) client->Quill->Update();
}

void ServerCore::OnClientTick(const PlayerPtr&) {}

void ServerCore::DiscardReceived(const PlayerPtr& client, bool&) {
    System::SegmentPtr segment;
    while (client->RevdQueue.TryDequeue(segment)) System::BufferPool::Push(segment);
}

// ---- TCP reassembly ----

void ServerCore::ResolveBuffer(const PlayerPtr& client, System::SegmentPtr& buffer) {
    client->heart.store(0);
    if (client->CloseReceive.load() || client->isDispose.load()) return;
    int32_t at = buffer->Position();
    const int32_t end = CountOf(*buffer);
    if (at >= end) return;
    if (client->stack >= 1) {
        // The read continues the held frame: append it, and take the frame out once it is whole.
        client->stack += 1;
        const int32_t n = end - at;
        auto& held = *client->stackStream;
        held.resize(static_cast<size_t>(client->stackIndex));
        held.insert(held.end(), buffer->Buffer()->data() + at, buffer->Buffer()->data() + end);
        client->stackIndex += n;
        const int32_t digest = MD5CRC() ? Client::kFrameDigestSize : 0;
        const int64_t whole = client->stackCount == 0
                                  ? Client::kTcpFrameHead
                                  : int64_t{Client::kTcpFrameHead} + digest + client->stackCount;
        if (client->stackIndex < whole) {
            AccountHold(client);
            if (client->stackCount > 0 && client->stackIndex < client->stackCount)
                InvokeRevdRTProgress(client, client->stackIndex, client->stackCount);
            return;
        }
        auto joined = System::BufferPool::Take(client->stackIndex);
        std::memcpy(joined->Buffer()->data(), held.data(), static_cast<size_t>(client->stackIndex));
        joined->SetCount(client->stackIndex);
        joined->SetPosition(0);
        System::BufferPool::Push(buffer);
        buffer = joined;
        ReleaseHold(client);
        at = 0;
    }
    const uint8_t* bytes = buffer->Buffer()->data();
    const int32_t count = CountOf(*buffer);
    while (at < count) {
        const Client::TcpFrameHead head = Client::ReadTcpFrameHead(bytes, at, count, PackageSize, MD5CRC());
        using Kind = Client::TcpFrameHead::Kind;
        if (head.kind == Kind::Incomplete) {
            HoldFrame(client, bytes + at, count - at, 0);
            return;
        }
        if (head.kind == Kind::BadChecksum || head.kind == Kind::BadLength) {
            if (head.kind == Kind::BadChecksum)
                NDebug::LogError(fmt::format("[{0}]CRC校验失败!", client->ToString()));
            else
                NDebug::LogError(fmt::format(
                    "[{0}]数据被拦截修改或数据量太大: size:{1}，如果想传输大数据，请设置PackageSize属性",
                    client->ToString(), head.length));
            ReleaseHold(client);
            EndLink(client);
            return;
        }
        const int64_t frameEnd = head.frameEnd;
        if (head.kind == Kind::Partial) {
            HoldFrame(client, bytes + at, count - at, head.length);
            return;
        }
        buffer->SetCount(static_cast<int32_t>(frameEnd));
        buffer->SetPosition(at + Client::kTcpFrameHead);
        DataCRCHandle(client, *buffer, true);
        buffer->SetCount(count);
        // The next frame starts at this one's end, whatever its checks and records found.
        at = static_cast<int32_t>(frameEnd);
        buffer->SetPosition(at);
        if (client->CloseReceive.load()) return;
    }
}

void ServerCore::HoldFrame(const PlayerPtr& client, const uint8_t* data, int32_t count, int32_t bodyLength) {
    if (client->isDispose.load()) return;
    if (!client->stackStream) client->stackStream = std::make_shared<std::vector<uint8_t>>();
    client->stackStream->assign(data, data + count);
    client->stackIndex = count;
    client->stackCount = bodyLength;
    client->stack += 1;
    AccountHold(client);
}

void ServerCore::ReleaseHold(const PlayerPtr& client) {
    client->stack = 0;
    client->stackIndex = 0;
    client->stackCount = 0;
    heldBytes_.Forget(client.get());
}

void ServerCore::ResetReceiveHold(const PlayerPtr& client) {
    ReleaseHold(client);
}

void ServerCore::DropReceiveState(const PlayerPtr& client) {
    ReleaseHold(client);
    client->stackStream.reset();
    System::SegmentPtr segment;
    while (client->RevdQueue.TryDequeue(segment)) System::BufferPool::Push(segment);
}

void ServerCore::AccountHold(const PlayerPtr& client) {
    const PlayerPtr dropped = heldBytes_.Set(client, client->stackIndex, HeldBytesBudget.load());
    if (!dropped) return;
    NDebug::LogError(fmt::format("[{0}]未完成的数据帧共超出{1}字节, 断开持有最多的客户端!",
                                 dropped->ToString(), HeldBytesBudget.load()));
    if (dropped == client) {
        ReleaseHold(client);
        EndLink(client);
        return;
    }
    // Its hold belongs to its own receive thread, which removes it at its next pass.
    dropped->CloseReceive.store(true);
    heldBytes_.MarkDropped(dropped);
}

void ServerCore::EndLink(const PlayerPtr& client) {
    client->CloseReceive.store(true);
    heldBytes_.Forget(client.get());
    RemoveClient(client);
}

// ---- frame check and records ----

void ServerCore::DataCRCHandle(const PlayerPtr& client, System::Segment& buffer, bool isTcp) {
    const uint8_t* bytes = buffer.Buffer()->data();
    const int32_t count = CountOf(buffer);
    const int32_t at = buffer.Position();
    if (MD5CRC()) {
        // UDP heads carry one byte after the digest that is not read.
        const int32_t covered = at + Client::kFrameDigestSize + (isTcp ? 0 : 1);
        if (covered > count ||
            !Client::DigestMatches(bytes + at, std::span<const uint8_t>(bytes + covered, count - covered),
                                   Password)) {
            NDebug::LogError(fmt::format("[{0}]MD5CRC校验失败!", client->ToString()));
            return;
        }
        buffer.SetPosition(covered);
    } else if (!isTcp) {
        if (at >= count || bytes[at] != Helper::CRCHelper::CRC8(bytes, at + 1, count)) {
            NDebug::LogError(fmt::format("[{0}]CRC校验失败!", client->ToString()));
            return;
        }
        buffer.SetPosition(at + 1);
    }
    DataHandle(client, buffer);
}

void ServerCore::DataHandle(const PlayerPtr& client, System::Segment& buffer) {
    const int32_t count = CountOf(buffer);
    // A record that removed the client (Disconnect, a handler's removal) ends the frame: nothing after
    // it may act for a record that is gone.
    while (buffer.Position() < count && !client->isDispose.load()) {
        Share::RPCModel model;
        const Client::RecordRead read = Client::ReadRecordHead(buffer, count, model);
        if (read == Client::RecordRead::BadMarker) {
            NDebug::LogError(fmt::format("[{0}][可忽略]协议出错!", client->ToString()));
            return;
        }
        if (read == Client::RecordRead::Truncated) {
            NDebug::LogError(fmt::format("[{0}]数据记录超出数据包长度, 余下数据已丢弃!", client->ToString()));
            return;
        }
        const int32_t bodyEnd = model.index + model.count;
        bool handle = true;
        if (model.kernel && DecodedOnReceipt(model.cmd)) {
            Share::FuncData call = OnDeserializeRpc(model.buffer, model.index, model.count);
            if (call.error) {
                handle = false;
            } else {
                model.func = std::move(call.name);
                model.methodHash = call.hash;
                model.pars = std::move(call.pars);
            }
        }
        if (handle) {
            // A failing handler ends its own record: the next record starts where this one's length
            // says, so the records after it in the frame are still handled.
            try {
                buffer.SetPosition(model.index);
                DataHandle(client, model, buffer);
            } catch (const std::exception& error) {
                NDebug::LogError(platform::FullTextOf(error));
            }
        }
        buffer.SetPosition(bodyEnd);
    }
}

void ServerCore::ReliableTransportComplete(const PlayerPtr& client, System::Segment& buffer) {
    DataHandle(client, buffer);
}

void ServerCore::InvokeRevdRTProgress(const PlayerPtr& client, int32_t currValue, int32_t dataCount) {
    const Share::RTProgress progress(static_cast<float>(currValue / static_cast<double>(dataCount) * 100.0),
                                     Share::RTState::Sending);
    OnRevdRTProgressHandle.Invoke(client, progress);
}

void ServerCore::InvokeSendRTProgress(const PlayerPtr& client, int32_t currValue, int32_t dataCount) {
    const Share::RTProgress progress(static_cast<float>(currValue / static_cast<double>(dataCount) * 100.0),
                                     Share::RTState::Sending);
    OnSendRTProgressHandle.Invoke(client, progress);
}

}  // namespace Net::Server
