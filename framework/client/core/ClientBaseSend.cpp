// ClientBase: the send path. The send job empties the operation list and both queues once per period:
// records ('D' call / 'J' raw, command byte, value-encoded length, payload) joined into packets behind
// the transport's head.

#include <algorithm>

#include <fmt/format.h>

#include "framework/base/logging/NDebug.h"
#include "framework/base/scheduling/TimerEvent.h"
#include "framework/client/core/ClientBase.h"
#include "framework/client/core/ClientBaseDetail.h"
#include "framework/client/core/DatagramHead.h"
#include "framework/client/core/DefaultCodecs.h"
#include "framework/client/core/RecordWriting.h"
#include "framework/serialization/BufferPool.h"
#include "framework/serialization/NetConvert.h"
#include "framework/serialization/NetConvertFast2.h"
#include "platform/runtime/Exceptions.h"

namespace Net::Client {

using Event::NDebug;
using Share::NetCmd;

namespace {
// Largest raw unreliable payload admitted.
constexpr int32_t kMaxRawPayload = 65507;
}  // namespace

// ---- admission ----

bool ClientBase::Admit(const System::QueueSafe<RPCModel>& queue) const {
    // A send while disconnected is dropped silently; only a full queue is logged. The callers
    // return nothing, so code that sends does not learn of either refusal.
    if (!Connected.load()) return false;
    if (queue.Count() >= LimitQueueCount) {
        NDebug::LogError("数据缓存列表超出限制!");
        return false;
    }
    return true;
}

namespace {
RPCModel RawModel(uint8_t cmd, const System::ByteArray& buffer) {
    RPCModel model(cmd, buffer, false, false);
    // A record flagged here ends the WriteDataBody pass that writes it, so the records queued
    // behind it wait for the next period.
    model.bigData = model.count > ClientBase::kBigDataThreshold;
    return model;
}
}  // namespace

void ClientBase::Send(uint8_t cmd, const System::ByteArray& buffer) {
    if (!Admit(rPCModels)) return;
    // A null buffer becomes an empty one, so a bare command still travels as a record with no
    // payload.
    const auto bytes = buffer ? buffer : System::NewByteArray(0);
    // The bound is inclusive: 65507 bytes are queued, 65508 are refused.
    if (static_cast<int64_t>(bytes->size()) > kMaxRawPayload) {
        NDebug::LogError("数据太大，请分段发送!");
        return;
    }
    rPCModels.Enqueue(RawModel(cmd, bytes));
}

void ClientBase::Send(uint8_t cmd, const std::string& func, std::vector<platform::Boxed> pars) {
    if (!Admit(rPCModels)) return;
    rPCModels.Enqueue(RPCModel(cmd, func, std::move(pars)));
}

void ClientBase::Send(uint8_t cmd, uint16_t methodHash, std::vector<platform::Boxed> pars) {
    if (!Admit(rPCModels)) return;
    rPCModels.Enqueue(RPCModel(cmd, methodHash, std::move(pars)));
}

void ClientBase::SendRT(uint8_t cmd, const System::ByteArray& buffer) {
    if (!Admit(rtRPCModels)) return;
    const auto bytes = buffer ? buffer : System::NewByteArray(0);
    const int32_t mtu = MTU();
    // Whole MTU-sized pieces, rounded down: 3000 bytes at an MTU of 1400 count as 2. An MTU of 0
    // gives 0 pieces, which avoids the division and admits any size at this point.
    const int64_t pieces = mtu == 0 ? 0 : static_cast<int64_t>(bytes->size()) / mtu;
    if (pieces > LimitQueueCount) {
        NDebug::LogError("数据太大，请分段发送!");
        return;
    }
    rtRPCModels.Enqueue(RawModel(cmd, bytes));
}

void ClientBase::SendRT(uint8_t cmd, const std::string& func, std::vector<platform::Boxed> pars) {
    if (!Admit(rtRPCModels)) return;
    rtRPCModels.Enqueue(RPCModel(cmd, func, std::move(pars)));
}

void ClientBase::SendRT(uint8_t cmd, uint16_t methodHash, std::vector<platform::Boxed> pars) {
    if (!Admit(rtRPCModels)) return;
    rtRPCModels.Enqueue(RPCModel(cmd, methodHash, std::move(pars)));
}

void ClientBase::SendRT(RPCModel model) {
    // No size check is made on a ready model here; WriteDataBody still drops it if its record
    // exceeds the packet body limit.
    if (!Admit(rtRPCModels)) return;
    rtRPCModels.Enqueue(std::move(model));
}

// ---- operations ----

void ClientBase::AddOperation(const Share::Operation& opt) {
    operations.Add(opt);
}

void ClientBase::AddOperations(const std::vector<Share::Operation>& opts) {
    for (const auto& opt : opts) AddOperation(opt);
}

void ClientBase::AddOperation(uint8_t cmd, const std::string& func, std::vector<platform::Boxed> pars) {
    const RPCModel model(cmd, func, std::move(pars));
    // The call is encoded now, on the calling thread, unlike a queued call, which TakeRecord
    // encodes during the send job. If encoding gives null, the operation is still added with an
    // empty payload.
    const auto bytes = SerializeRpc(model);
    AddOperation(Share::Operation(cmd, bytes ? *bytes : std::vector<uint8_t>{}));
}

void ClientBase::AddOperation(uint8_t cmd, uint16_t func, std::vector<platform::Boxed> pars) {
    const RPCModel model(cmd, func, std::move(pars));
    const auto bytes = SerializeRpc(model);
    AddOperation(Share::Operation(cmd, bytes ? *bytes : std::vector<uint8_t>{}));
}

void ClientBase::SendOperations() {
    // The count is fixed at the start, so operations added while the batches are cut wait for the
    // next period. Twice kOperationBatch plus one gives two full batches and one of a single
    // operation; an exact multiple leaves a full batch for the last call, never an empty one.
    int32_t n = operations.Count();
    if (n <= 0) return;
    while (n > kOperationBatch) {
        OnOptPacket(kOperationBatch);
        n -= kOperationBatch;
    }
    OnOptPacket(n);
}

void ClientBase::OnOptPacket(int32_t count) {
    Share::OperationList list(0, operations.GetRemoveRange(0, count));
    const auto bytes = SerializeOpt(list);
    // The batch has already left the operation list, so it is queued without asking Admit; a
    // refusal there would lose it. Its payload is already encoded and TakeRecord passes it on as
    // it is.
    RPCModel model(NetCmd::OperationSync, bytes ? bytes : System::NewByteArray(0), false, false);
    if (SendOperationReliable) {
        rtRPCModels.Enqueue(std::move(model));
    } else {
        rPCModels.Enqueue(std::move(model));
    }
}

// ---- default codecs ----
// Calls travel in the type-name frame, operation batches as the bare binder record. Adapters and the
// hooks replace them.

System::ByteArray ClientBase::OnSerializeRpcInternal(const RPCModel& model) {
    return Share::DefaultCodecs::SerializeRpc(model);
}

Share::FuncData ClientBase::OnDeserializeRpcInternal(const System::ByteArray& buffer, int32_t index,
                                                     int32_t count) {
    return Share::DefaultCodecs::DeserializeRpc(buffer, index, count);
}

System::ByteArray ClientBase::OnSerializeOptInternal(const Share::OperationList& list) {
    return Share::DefaultCodecs::SerializeOpt(list);
}

Share::OperationList ClientBase::OnDeserializeOptInternal(const System::ByteArray& buffer, int32_t index,
                                                          int32_t count) {
    return Share::DefaultCodecs::DeserializeOpt(buffer, index, count);
}

// ---- the send job ----

bool ClientBase::SendDataHandler() {
    try {
        SendDirect();
        // Counts completed passes only; one that throws goes to NetworkException instead.
        sendLoopNum.fetch_add(1);
    } catch (...) {
        NetworkException(std::current_exception());
    }
    // The result keeps the timer job alive. A socket error makes NetworkException clear Connected,
    // so the job ends with this same run.
    return Connected.load();
}

void ClientBase::SendDirect() {
    // Operations go first because they become records in the two queues, which the next steps then
    // drain in the same pass.
    SendOperations();
    SendMarked(rPCModels, false);
    SendRTDataHandle();
}

void ClientBase::SendMarked(SendQueue& queue, bool reliable) {
    // The mark is taken before the queue is drained, so one set during the pass survives for the
    // next. Clearing it afterwards could wipe out the notice of a new record.
    if (!queue.TakeMark()) return;
    try {
        SendDataHandle(queue, reliable);
    } catch (...) {
        queue.Mark();  // what the failed pass left waits for the next one
        throw;
    }
    // A pass can stop early, at PackageLength or after a big record. Without a new mark the
    // leftovers would sit unsent, since an unmarked queue is skipped above.
    if (!queue.IsEmpty()) queue.Mark();
}

void ClientBase::SendDataHandle(System::QueueSafe<RPCModel>& queue, bool reliable) {
    // The count bounds the pass, so threads that keep enqueuing cannot hold the send job in this
    // queue.
    const int32_t n = queue.Count();
    if (n <= 0) return;
    HeldSegment::Lease lease = sendStream_.Take();
    // Bound by reference, so if GrowFor puts another segment in the lease, that one is packed
    // below.
    auto& stream = lease.segment;
    WriteDataHead(*stream);
    WriteDataBody(stream, queue, n, reliable);
    SendByteData(PackData(*stream), reliable);
}

void ClientBase::SendRTDataHandle() {
    // No reliable-UDP kernel in this class: reliable records go out as packets of their own, as a
    // stream transport sends them.
    SendMarked(rtRPCModels, true);
}

void ClientBase::WriteDataHead(System::Segment& stream) {
    stream.SetPosition(frame());
}

void ClientBase::ResetDataHead(System::Segment& stream) {
    // The count goes back along with the position; otherwise the records already sent would still
    // count as content of the next packet.
    stream.SetCount(frame());
    stream.SetPosition(frame());
}

bool ClientBase::TakeRecord(System::QueueSafe<RPCModel>& queue, RPCModel& model) {
    while (queue.TryDequeue(model)) {
        // Raw records, and calls marked as not needing serialization, already carry their bytes.
        if (!model.kernel || !model.serialize) return true;
        auto encoded = SerializeRpc(model);  // a call that cannot be encoded is logged there and skipped
        if (!encoded || encoded->empty()) continue;
        model.buffer = std::move(encoded);
        // Index and count must describe the new buffer, not the values the model was queued with.
        model.index = 0;
        model.count = static_cast<int32_t>(model.buffer->size());
        return true;
    }
    return false;
}

int32_t ClientBase::RecordLength(const RPCModel& model) {
    return model.buffer ? static_cast<int32_t>(model.buffer->size()) : 0;
}

int64_t ClientBase::GrowFor(System::SegmentPtr& stream, int32_t length) {
    const int64_t needed = RecordWriting::Needed(*stream, frame(), length);
    RecordWriting::MakeRoom(stream, needed);
    return needed;
}

void ClientBase::WriteRecord(System::Segment& stream, const RPCModel& model) {
    const int32_t length = RecordLength(model);
    // A zero length may mean a null buffer, so the data pointer is not fetched from it.
    RecordWriting::Write(stream, model.kernel, model.cmd, length > 0 ? model.buffer->data() : nullptr,
                         length);
}

void ClientBase::LogTooLarge(const RPCModel& model, int64_t record, int64_t limit) {
    NDebug::LogError(
        fmt::format("数据太大，请分段发送! cmd:{0} size:{1} PackageSize:{2}", model.cmd, record, limit));
}

int64_t ClientBase::RecordSize(int32_t length) {
    return RecordWriting::RecordSize(length);
}

void ClientBase::WriteDataBody(System::SegmentPtr& stream, System::QueueSafe<RPCModel>& queue, int32_t count,
                               bool reliable) {
    int32_t records = 0;
    for (int32_t i = 0; i < count; ++i) {
        RPCModel model;
        if (!TakeRecord(queue, model)) break;
        const int32_t length = RecordLength(model);
        const int64_t record = RecordSize(length);
        const int32_t bodyLimit = PacketBodyLimit();
        if (RecordWriting::TooBig(record, bodyLimit)) {
            // The receiver refuses such a packet and ends the link: drop the record here instead.
            LogTooLarge(model, record, bodyLimit);
            continue;
        }
        const int64_t needed = GrowFor(stream, length);
        // Only unreliable packets are cut at the MTU. At an MTU of 1400, a record bringing the
        // needed size to 1400 sends what the stream holds and starts afresh; at 1399 it joins.
        if (!reliable && needed >= MTU()) {
            SendByteData(PackData(*stream), false);
            ResetDataHead(*stream);
            records = 0;
        }
        // This limit binds both kinds of packet. It runs after the MTU cut, so it judges the
        // stream and record count as that step left them.
        if (RecordWriting::PassesBodyLimit(*stream, frame(), record, bodyLimit, records)) {
            SendByteData(PackData(*stream), reliable);
            ResetDataHead(*stream);
            records = 0;
        }
        WriteRecord(*stream, model);
        ++records;
        // The count covers the current packet, not the pass: with a PackageLength of 100, a cut
        // after 60 records allows 100 more. The packet left open here is sent by SendDataHandle.
        if (model.bigData || records >= PackageLength) break;
    }
}

std::span<const uint8_t> ClientBase::PackData(System::Segment& stream) {
    return Share::FinishDatagram(stream, frame(), MD5CRC(), Password);
}

void ClientBase::SendByteData(const std::vector<uint8_t>& buffer, int32_t index, int32_t count,
                              bool reliable) {
    // Both values are widened before the addition, so an index of 2147483647 with a count of 1
    // cannot wrap and slip past the check. Negative values are ruled out first, as the cast would
    // turn them into huge ones.
    if (index < 0 || count < 0 || static_cast<size_t>(index) + static_cast<size_t>(count) > buffer.size())
        throw platform::ArgumentOutOfRangeException("count");
    SendByteData(std::span<const uint8_t>(buffer.data() + index, static_cast<size_t>(count)), reliable);
}

void ClientBase::SendByteData(std::span<const uint8_t> packet, bool reliable) {
    const auto count = static_cast<int32_t>(packet.size());
    // Traffic is counted before the checks below, so the figures include packets that are then
    // refused or find no transport.
    sendCount.fetch_add(count);
    sendAmount.fetch_add(1);
    if (!AdmitsWrite(count)) return;
    auto transport = Client();
    if (!transport) {
        if (!OnSendErrorHandle.Empty())
            OnSendErrorHandle(std::vector<uint8_t>(packet.begin(), packet.end()), reliable);
        return;
    }
    transport->Send(packet.data(), count);
    MarkKeptBytes();
}

bool ClientBase::TakeKeptBytesMark() {
    // The plain load spares an idle caller the atomic write. The fetch_and then decides: of
    // several callers that saw the bit, just one gets true, and other bits in the word stay as
    // they are.
    return (sendMarks_.load(std::memory_order_relaxed) & kKeptBytesMark) != 0 &&
           (sendMarks_.fetch_and(~kKeptBytesMark) & kKeptBytesMark) != 0;
}

void ClientBase::MarkKeptBytes() {
    sendMarks_.fetch_or(kKeptBytesMark);
}

bool ClientBase::AdmitsWrite(int32_t count) {
    // Applies to reliable packets too, since the caller does not pass that flag. A packet of
    // exactly kMaxDatagram bytes is admitted; a larger one is logged and dropped without an
    // exception.
    if (count <= kMaxDatagram) return true;
    NDebug::LogError("数据过大, 请使用SendRT发送...");
    return false;
}

}  // namespace Net::Client
