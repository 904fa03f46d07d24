// ClientBase: the receive path. One packet per receive: head check (CRC8 or scrambled MD5), split into
// records, each routed by its command byte. Every length and count comes from the peer and is checked
// against the bytes actually present before it is used.

#include <algorithm>
#include <cstring>
#include <thread>

#include <fmt/format.h>

#include "framework/base/helpers/CRCHelper.h"
#include "framework/base/logging/NDebug.h"
#include "framework/client/channels/ClientChannels.h"
#include "framework/client/core/ClientBase.h"
#include "framework/client/core/ClientBaseDetail.h"
#include "framework/client/core/FrameReading.h"
#include "framework/client/rpc/RpcCalls.h"
#include "framework/client/sync/SyncVarHelper.h"
#include "framework/serialization/BufferPool.h"
#include "framework/serialization/RpcFrame.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Exceptions.h"

namespace Net::Client {

using Event::NDebug;
using Share::NetCmd;

namespace {
constexpr int32_t kDigestSize = kFrameDigestSize;
// Poll waits: a short look while the caller loops on its own, about a millisecond when it may idle.
constexpr int32_t kPollMicros = 1;
constexpr int32_t kIdlePollMicros = 1000;
// The receive thread's wait on a link that can be interrupted: data or AbortedThread end it at once;
// the bound only lets a thread whose link went quiet without a wake notice a cleared Connected.
constexpr int32_t kInterruptibleWaitMicros = 1'000'000;
}  // namespace

namespace detail {

// The first byte says how many value bytes follow, 0 to 4. With a 2 at position 10 the value takes
// 10 to 12, so `end` must be at least 13. The check comes before the read, which leaves the
// position alone on failure.
bool ReadUInt32(System::Segment& segment, int32_t end, uint32_t& value) {
    const int32_t at = segment.Position();
    if (at >= end) return false;
    const uint8_t n = (*segment.Buffer())[static_cast<size_t>(at)];
    if (n > 4 || at + 1 + n > end) return false;
    value = segment.ReadUInt32();
    return true;
}

// Reads the length once as a probe, then rewinds so that segment.ReadString can read it again with
// the text. Example: a length of 5 stored in one value byte at position 20 leaves the position at
// 22; with `end` at 26 only 4 bytes remain, so the position returns to 20 and the result is false.
bool ReadString(System::Segment& segment, int32_t end, std::string& value) {
    const int32_t at = segment.Position();
    uint32_t length = 0;
    if (!ReadUInt32(segment, end, length)) return false;
    // Compared in 64 bits, because a length above the int32 range would turn negative in a
    // narrower cast and pass.
    if (static_cast<int64_t>(length) > end - segment.Position()) {
        segment.SetPosition(at);
        return false;
    }
    segment.SetPosition(at);
    value = segment.ReadString();
    return true;
}

}  // namespace detail

// ---- receiving ----

void ClientBase::ReceiveHandle() {
    // The try block sits inside the loop, so an exception from one packet is reported and the
    // thread goes on with the next.
    while (Connected.load() && !ThreadStopRequested()) {
        try {
            Receive(true);
        } catch (...) {
            NetworkException(std::current_exception());
        }
    }
}

// A single pass for a caller with its own rhythm: it takes at most one packet and barely waits.
// The result turns false once the link is lost, which tells the caller to stop.
bool ClientBase::SingleReceiveHandler() {
    try {
        Receive(false);
    } catch (...) {
        NetworkException(std::current_exception());
    }
    return Connected.load();
}

// The long wait is used only when the caller may idle and the link can be woken. In the other
// cases a long wait would hold up the caller or a stop request.
void ClientBase::Receive(bool isSleep) {
    const auto transport = Client();
    if (!isSleep || !transport || !transport->Interruptible()) {
        ReceiveFrom(transport, isSleep);
        return;
    }
    // Idle: one wait until data arrives (processed at once) instead of a wake every millisecond.
    ReceiveWithin(transport, kInterruptibleWaitMicros);
}

void ClientBase::ReceiveFrom(const std::shared_ptr<IClientTransport>& transport, bool isSleep) {
    if (!transport) {
        // Without a link there is nothing to wait on, and the sleep keeps ReceiveHandle from
        // spinning at full speed.
        if (isSleep) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return;
    }
    ReceiveWithin(transport, isSleep ? kIdlePollMicros : kPollMicros);
}

// Handles at most one packet per call. The link must not be null; ReceiveFrom and Receive check
// this beforehand.
void ClientBase::ReceiveWithin(const std::shared_ptr<IClientTransport>& transport, int32_t waitMicros) {
    if (!transport->Poll(waitMicros)) return;
    // Borrowed only after Poll has reported data, so an idle wait holds no buffer.
    HeldSegment::Lease lease = receiveBuffer_.Take();
    auto& buffer = lease.segment;
    int32_t received = 0;
    bool failed = false;
    try {
        received =
            transport->Receive(buffer->Buffer()->data(), static_cast<int32_t>(buffer->Buffer()->size()));
    } catch (const platform::SocketException&) {
        failed = true;
    }
    // Poll said there was something to read, so an empty read counts as a failure just like a
    // socket error.
    if (failed || received <= 0) {
        // Only the client's own link reading nothing is a loss: a link a Close ended, still polled by
        // its handshake winding down, must not mark the next attempt's link lost.
        if (Connected.load() && openClient.load() && transport == Client()) {
            // The state is stored before Connected is cleared. Once the heartbeat job sees
            // Connected false it may reconnect and store TryToConnect, which a late ConnectLost
            // from here would overwrite, letting a second attempt start.
            networkState.store(NetworkState::ConnectLost);
            Connected.store(false);
            // The heartbeat job now drives reconnection, at its own period from now on.
            SetHeartInterval(ReconnectInterval);
            InvokeInMainThread(OnConnectLostHandle.Snapshot());
        }
        return;
    }
    // Reset before the packet is checked: received bytes show that the link is alive even when
    // their digest or checksum turns out wrong.
    heart.store(0);
    receiveAmount.fetch_add(1);
    receiveCount.fetch_add(received);
    // The count is the limit for the checks that follow, and the position may be left over from an
    // earlier use of the segment.
    buffer->SetCount(received);
    buffer->SetPosition(0);
    {
        const detail::ReceivingScope from(transport.get());
        ResolveBuffer(buffer, false);
    }
    revdLoopNum.fetch_add(1);
}

// Checks the packet's head and moves the position past it, so that DataHandle starts at the first
// record. With MD5CRC on, the digest covers everything from `covered` to the count; otherwise byte
// 0 is a CRC8 of the rest. For isTcp without MD5CRC no check is made at this point. A packet that
// fails is dropped whole.
void ClientBase::ResolveBuffer(System::SegmentPtr& buffer, bool isTcp) {
    auto& bytes = *buffer->Buffer();
    const int32_t count = buffer->Count();
    if (MD5CRC()) {
        const int32_t at = buffer->Position();
        const int32_t covered = isTcp ? at + kDigestSize : frame();
        // Both limits are needed: the first keeps the digest inside the received bytes, the second
        // keeps count - covered from going negative, which as a span size would become huge.
        if (at + kDigestSize > count || covered > count) {
            NDebug::LogError(fmt::format("[{0}]MD5CRC校验失败!", UID.load()));
            return;
        }
        if (!DigestMatches(bytes.data() + at,
                           std::span<const uint8_t>(bytes.data() + covered, count - covered), Password)) {
            NDebug::LogError(fmt::format("[{0}]MD5CRC校验失败!", UID.load()));
            return;
        }
        buffer->SetPosition(covered);
    } else if (!isTcp) {
        if (count < 1) return;
        if (bytes[0] != Helper::CRCHelper::CRC8(bytes.data(), 1, count)) {
            NDebug::LogError(fmt::format("[{0}]CRC校验失败!", UID.load()));
            return;
        }
        buffer->SetPosition(1);
    }
    DataHandle(*buffer);
}

// Walks the records one after another. The position for the next record is set from the current
// record's index and length, so neither a decoder nor a handler that reads too little or too much
// can shift the following ones.
void ClientBase::DataHandle(System::Segment& buffer) {
    // The smaller of the two, so that a count larger than the array cannot lead the loop past its
    // end.
    const int32_t count = std::min<int32_t>(buffer.Count(), static_cast<int32_t>(buffer.Buffer()->size()));
    while (buffer.Position() < count) {
        RPCModel view;
        const RecordRead read = ReadRecordHead(buffer, count, view);
        // With a bad marker there is no length to trust for finding the next record, so the rest
        // of the packet is given up.
        if (read == RecordRead::BadMarker) {
            NDebug::LogError(fmt::format("[{0}][可忽略]协议出错!", UID.load()));
            return;
        }
        if (read == RecordRead::Truncated) return;  // a truncated record ends the packet
        // Added in 64 bits so the sum itself cannot overflow. A body at index 12 with count 30
        // ends at 42, where the next record starts.
        const int64_t end = static_cast<int64_t>(view.index) + view.count;
        if (view.kernel) {
            // Only call records are decoded here; raw ones go on as bytes. A decode error costs
            // just this record, and the argument list is still handed back for reuse.
            auto decoded = DeserializeRpc(view.buffer, view.index, view.count);
            if (decoded.error) {
                Serialize::RpcFrame::KeepSpareParameters(std::move(decoded.pars));
                buffer.SetPosition(static_cast<int32_t>(end));
                continue;
            }
            view.func = std::move(decoded.name);
            view.methodHash = decoded.hash;
            view.pars = std::move(decoded.pars);
        }
        // A failing handler ends its own record: it is reported like any receive error and the next
        // record starts where this one's length says, whatever the handler read.
        try {
            RPCDataHandle(view, buffer);
        } catch (...) {
            NetworkException(std::current_exception());
        }
        // Whoever keeps the arguments holds copies; the list's storage serves the next record.
        Serialize::RpcFrame::KeepSpareParameters(std::move(view.pars));
        buffer.SetPosition(static_cast<int32_t>(end));
    }
}

// ---- dispatch by command ----

namespace {
// For models that outlive the current record: the view refers to the receive segment, which the
// next packet will reuse, so queued work must take this copy instead.
RPCModel Flushed(const RPCModel& model) {
    RPCModel copy = model;
    copy.Flush();
    return copy;
}
}  // namespace

// A hook that is already set stays, so an application can put its own registration in place of the
// built-in one.
void ClientBase::InstallDefaultRpcHooks() {
    OnAddRpcHandle.SetIfEmpty(
        [this](const platform::Boxed& t, bool a, const SyncVarCollect& c) { AddRpcInternal(t, a, c); });
    OnRemoveRpc.SetIfEmpty([this](const platform::Boxed& t) { RemoveRpcInternal(t); });
}

// Runs on the thread that received the packet. Application events are mostly queued for the main
// thread, while protocol work such as heartbeat, ping and identify is done at once. `end` limits
// the direct reads from the segment to this record.
void ClientBase::RPCDataHandle(RPCModel& model, System::Segment& segment) {
    resolveAmount.fetch_add(1);
    const int32_t end = model.index + model.count;
    switch (model.cmd) {
        case NetCmd::CallRpc:
        case NetCmd::Local:
        case NetCmd::Scene:
        case NetCmd::SceneRT:
        case NetCmd::Notice:
        case NetCmd::NoticeRT:
        case NetCmd::LocalRT:
            if (model.kernel) {
                // A set OnRPCExecute replaces the registry altogether: PushRpcData is then not
                // called for this record.
                if (const auto hook = OnRPCExecute.Get())
                    (*hook)(model);
                else
                    PushRpcData(model);
            } else {
                InvokeInMainThread(model);
            }
            break;
        case NetCmd::ThreadRpc:
            if (model.kernel) {
                if (const auto hook = OnRPCExecute.Get())
                    (*hook)(model);
                else
                    PushRpcData(model);
            } else {
                // Called directly on the receiving thread with the uncopied view, unlike the
                // queued cases. A handler that wants to keep the data must copy it before
                // returning.
                OnReceiveDataHandle(model);
            }
            break;
        case NetCmd::SendHeartbeat:
            Send(NetCmd::RevdHeartbeat, System::NewByteArray(0));
            break;
        case NetCmd::RevdHeartbeat:
            heart.store(0);
            break;
        case NetCmd::SyncPropertyData: {
            auto handler = OnSyncPropertyHandle.Snapshot();
            // Tested before copying, so a record nobody listens for costs no copy.
            if (handler) {
                auto copy = Flushed(model);
                InvokeInMainThread([handler, copy] { handler(copy); });
            }
            break;
        }
        case NetCmd::ReliableTransport:
            // The reliable-UDP kernel feeds its reassembled messages back here; without one there is
            // nothing to give the payload to.
            NDebug::LogWarning(fmt::format("[{0}]没有可靠传输内核, 数据被丢弃!", UID.load()));
            break;
        case NetCmd::SwitchPort: {
            std::string toHost;
            uint16_t toPort = 0;
            try {
                // The host is read before the port, in the order they lie in the record. A failed
                // read ends only this command.
                toHost = model.AsString();
                toPort = model.AsUshort();
            } catch (const std::exception& error) {
                NDebug::LogError("SwitchPort:" + platform::FullTextOf(error));
                break;
            }
            if (!AllowSwitchPort) {
                NDebug::LogWarning(fmt::format("[{0}]服务器请求切换到{1}:{2}, 未开启AllowSwitchPort, 已忽略!",
                                               UID.load(), toHost, toPort));
                break;
            }
            NDebug::Log(fmt::format("[{0}]服务器请求切换到{1}:{2}", UID.load(), toHost, toPort));
            auto handler = OnSwitchPortHandle.Snapshot();
            // Queued, because the switch closes the link whose packet is still being parsed here.
            // A handler, if set, takes over the switch completely; otherwise the built-in one
            // closes and connects.
            InvokeInMainThread([this, handler, toHost, toPort] {
                if (handler)
                    handler(toHost, toPort);
                else
                    OnSwitchPortInternal(toHost, toPort);
            });
            break;
        }
        case NetCmd::Identify:
            OnIdentifyReply(segment, end);
            break;
        case NetCmd::OperationSync: {
            Share::OperationList list;
            try {
                // Decoded right here while the receive segment still holds the bytes; the main
                // thread gets the finished list.
                list = DeserializeOpt(model.buffer, model.index, model.count);
            } catch (const std::exception& error) {
                NDebug::LogError("操作同步数据解析失败:" + platform::FullTextOf(error));
                break;
            }
            auto handler = OnOperationSync.Snapshot();
            if (handler) InvokeInMainThread([handler, list = std::move(list)] { handler(list); });
            break;
        }
        case NetCmd::Connect:
            Connected.store(true);
            break;
        case NetCmd::SyncVarP2P:
            try {
                Helper::SyncVarHelper::SyncVarHandler(*this, model.Buffer());
            } catch (const std::exception& error) {
                NDebug::LogError("同步变量异常:" + platform::FullTextOf(error));
            }
            break;
        case NetCmd::Ping: {
            // The payload goes back unchanged, so the pinging side gets its own tick back and can
            // work out the delay without comparing two clocks.
            RPCModel echo(NetCmd::PingCallback, model.Buffer(), model.kernel);
            rPCModels.Enqueue(std::move(echo));
            break;
        }
        case NetCmd::PingCallback: {
            if (model.count < 4) {
                NDebug::LogWarning(fmt::format("[{0}]Ping回复数据不足4字节, 已忽略!", UID.load()));
                break;
            }
            const auto* at = model.buffer->data() + model.index;
            // The four bytes are the send tick, lowest byte first: 16, 39, 0, 0 gives 16 + 39 *
            // 256 = 10000.
            const uint32_t sent = static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
                                  static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
            // Unsigned subtraction stays right when the tick counter wraps: sent at 4294967290 and
            // answered at 10 gives 16.
            const uint32_t delay = platform::Clock::TickCount() - sent;
            auto handler = OnPingCallback.Snapshot();
            if (handler) InvokeInMainThread([handler, delay] { handler(delay); });
            // Runs in addition to the general event, for a ping whose callback the channels hold
            // under this send tick.
            if (auto own = Channels().TakePingAnswer(sent)) InvokeInMainThread([own, delay] { own(delay); });
            break;
        }
        case NetCmd::QueueUp: {
            uint32_t total = 0;
            uint32_t position = 0;
            // The total comes first, then the position. Both reads stop at this record's end, so a
            // short record cannot borrow bytes from the next one.
            if (!detail::ReadUInt32(segment, end, total) || !detail::ReadUInt32(segment, end, position)) {
                NDebug::LogError(fmt::format("[{0}]排队数据不完整!", UID.load()));
                break;
            }
            auto handler = OnWhenQueuing.Snapshot();
            if (handler) {
                InvokeInMainThread([handler, total, position] {
                    handler(static_cast<int32_t>(total), static_cast<int32_t>(position));
                });
            }
            break;
        }
        case NetCmd::P2P:
        case NetCmd::SendFile:
        case NetCmd::Download:
            Channels().Dispatch(model);
            break;
        case NetCmd::QueueCancellation:
            InvokeInMainThread(OnQueueCancellation.Snapshot());
            break;
        case NetCmd::ServerFull:
            InvokeInMainThread(OnServerFull.Snapshot());
            break;
        default:
            // A command without a case of its own is left to the application through the receive
            // event.
            InvokeInMainThread(model);
            break;
    }
}

void ClientBase::InvokeInMainThread(const RPCModel& model) {
    // The handler is captured at receipt and the model is copied, so the queued job depends
    // neither on the client nor on the receive segment.
    auto handler = OnReceiveDataHandle.Snapshot();
    auto copy = Flushed(model);
    InvokeInMainThread([handler, copy] {
        if (handler) handler(copy);
    });
}

void ClientBase::OnSwitchPortInternal(const std::string& toHost, uint16_t toPort) {
    NDebug::Log(fmt::format("[{0}]切换服务器: {1}:{2}", UID.load(), toHost, toPort));
    Close(true, 1000);
    Connect(toHost, toPort);
}

// ---- the registry ----

void ClientBase::PushRpcData(const RPCModel& model) {
    // The registry looks up the call and answers through the two callbacks: found methods go to
    // AddRpcWorkQueue, a call nobody serves goes to RpcLog. The player arguments stay unused on
    // the client.
    Helper::RpcHelper::Invoke(
        *this, nullptr, model,
        [this](const Helper::RpcHelper::DispatchMap& methods, Server::NetPlayer*, const RPCModel& m) {
            AddRpcWorkQueue(methods, m);
        },
        [this](int32_t code, Server::NetPlayer*, const RPCModel& m) { RpcLog(code, m); });
}

// Sends a local call through the same dispatch as a received one. ThreadRpc methods therefore run
// on the caller's thread, while the others wait in the work queue.
void ClientBase::DispatchRpc(const std::string& func, std::vector<platform::Boxed> pars) {
    PushRpcData(RPCModel(0, func, std::move(pars), true, true));
}

void ClientBase::DispatchRpc(uint16_t hash, std::vector<platform::Boxed> pars) {
    RPCModel model(0, std::string(), std::move(pars), true, true, hash);
    PushRpcData(model);
}

// The choice depends on the command each method declares, not on the one in the record: a
// ThreadRpc method runs at once even when the call arrived as CallRpc. One call may reach several
// methods, some now and some later.
void ClientBase::AddRpcWorkQueue(const Helper::RpcHelper::DispatchMap& methods, const RPCModel& model) {
    for (const auto& entry : methods) {
        const auto& method = entry.Value;
        if (!method) continue;
        if (method->cmd() == NetCmd::ThreadRpc) {
            method->Invoke(model.pars);
        } else {
            // Through the entry, so a target that goes before the next tick is skipped, not called.
            RpcWorkQueue().Enqueue(std::make_shared<Share::RpcMethodCall>(method, model.pars));
        }
    }
}

void ClientBase::RpcLog(int32_t log, const RPCModel& model) {
    const std::string text = Helper::RpcHelper::UnservedCallText(log, model, "client");
    if (!text.empty()) NDebug::LogWarning(text);
}

// Goes through the hook rather than straight to AddRpcInternal, so a replacement set by the
// application sees every registration made here.
void ClientBase::AddRpcHandle(const platform::Boxed& target, bool append,
                              const SyncVarCollect& onSyncVarCollect) {
    InstallDefaultRpcHooks();
    OnAddRpcHandle(target, append, onSyncVarCollect);
}

void ClientBase::RemoveRpc(const platform::Boxed& target) {
    InstallDefaultRpcHooks();
    OnRemoveRpc(target);
}

// A null target is ignored. The ThreadRpc check comes before the lock and the registration, so a
// refused target leaves the tables as they were.
void ClientBase::AddRpcInternal(const platform::Boxed& target, bool append,
                                const SyncVarCollect& onSyncVarCollect) {
    if (target.IsNull()) return;
    Share::RpcTarget rpcTarget = Share::RpcTarget::FromBox(target);
    if (!rpcTarget.lifeline.PinsTarget()) RefuseUnpinnedThreadRpc(target.Type());
    std::lock_guard lock(RpcSyncRoot());
    Helper::RpcHelper::AddRpc(*this, rpcTarget, append, onSyncVarCollect);
}

// Throws only when the type declares a ThreadRpc handler; other handlers run from the work queue,
// where a target that has gone is skipped.
void ClientBase::RefuseUnpinnedThreadRpc(const platform::TypeInfo* type) {
    if (!Helper::RpcHelper::DeclaresCommand(type, NetCmd::ThreadRpc)) return;
    throw platform::InvalidOperationException(
        (type != nullptr ? type->FullName() : std::string("target")) +
        ": a ThreadRpc handler runs on the receive thread while the main thread may destroy its target; "
        "register the target through a std::shared_ptr, which the call keeps alive");
}

void ClientBase::RemoveRpcInternal(const platform::Boxed& target) {
    if (target.IsNull()) return;
    // One lock spans both removals, so other holders of it never meet a target whose sync
    // variables are gone while its methods are still registered.
    std::lock_guard lock(RpcSyncRoot());
    // Marked disposed first: the registry then drops the numbered ones from the table.
    Helper::SyncVarHelper::RemoveSyncVar(*this, target);
    Helper::RpcHelper::RemoveRpc(*this, target);
}

}  // namespace Net::Client
