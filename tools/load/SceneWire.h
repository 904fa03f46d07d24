// What a raw-socket scene player writes and reads: the join request, a tick's operation batch whose
// operations carry their sender, a sequence number and the time they were sent, and the reading of
// the operation batches (OperationSync, 19) out of the frames a server sends back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <random>
#include <vector>

#include "tools/load/FrameWire.h"
#include "framework/client/core/DefaultCodecs.h"
#include "framework/serialization/share/NetCmd.h"
#include "framework/serialization/share/Operation.h"
#include "framework/serialization/share/RPCModel.h"
#include "tools/load/ServerRecords.h"

namespace bench {

using WireBytes = Bytes;

// The call a player sends to enter scene n (one int32 argument); the server answers it with a call
// of the same number.
constexpr uint16_t kJoinSceneHash = 601;
// The command of the operations a player sends (a scene object's own command).
constexpr uint8_t kStampedOperationCmd = 100;
// Frames longer than this are taken as a broken stream.
constexpr uint32_t kLargestSceneFrame = 16u << 20;

// One operation as its sender stamped it.
struct StampedOperation {
    int32_t sender = 0;
    int32_t sequence = 0;
    int64_t sentNs = 0;
};

inline WireBytes JoinSceneFrame(int32_t scene) {
    const auto body = Net::Share::DefaultCodecs::SerializeRpc(Net::Share::RPCModel(
        Net::Share::NetCmd::CallRpc, kJoinSceneHash, {platform::Boxed::From(int32_t{scene})}));
    return Frame(Record('D', Net::Share::NetCmd::CallRpc, *body));
}

// One tick's batch of `count` operations as the client's send job frames it (a raw OperationSync
// record): each a transform of object `sender` with a random position and rotation, stamped with
// `sender`, consecutive sequence numbers from `sequence` (advanced) and `sentNs`.
inline WireBytes OperationBatchFrame(uint32_t frame, int32_t sender, int32_t& sequence, int64_t sentNs,
                                     int count, std::mt19937& random) {
    std::uniform_real_distribution<float> spread(-100.0f, 100.0f);
    Net::Share::OperationList list(frame);
    list.operations.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        Net::Share::Operation op(kStampedOperationCmd, sender,
                                 Net::Vector3(spread(random), spread(random), spread(random)),
                                 Net::Quaternion(0.0f, spread(random) / 100.0f, 0.0f, 1.0f));
        op.uid = sender;
        op.index = sequence++;
        op.index1 = static_cast<int32_t>(static_cast<uint64_t>(sentNs) & 0xFFFFFFFFu);
        op.index2 = static_cast<int32_t>(static_cast<uint64_t>(sentNs) >> 32);
        list.operations.push_back(std::move(op));
    }
    const auto body = Net::Share::DefaultCodecs::SerializeOpt(list);
    return Frame(Record('J', Net::Share::NetCmd::OperationSync, *body));
}

inline StampedOperation StampOf(const Net::Share::Operation& op) {
    const uint64_t sent =
        static_cast<uint32_t>(op.index1) | static_cast<uint64_t>(static_cast<uint32_t>(op.index2)) << 32;
    return {op.identity, op.index, static_cast<int64_t>(sent)};
}

// Takes the whole frames off the front of `in` with the load generator's reader (frames of at most
// kLargestSceneFrame) and hands `onRecord(record)` every record in them; a record of command
// OperationSync has its batch decoded and handed to `onBatch(list)` instead. Stops at the first
// fault (a head whose check byte is wrong, a frame over the bound, a record that does not fit its
// frame, a batch that does not decode: Refused) and says which; what came before it has been handed
// over.
template <class OnBatch, class OnRecord>
LoadGenerator::StreamError TakeSceneFrames(WireBytes& in, OnBatch&& onBatch, OnRecord&& onRecord) {
    return LoadGenerator::TakeServerRecords(
        in,
        [&](const LoadGenerator::ServerRecord& record) {
            if (record.cmd != Net::Share::NetCmd::OperationSync) {
                onRecord(record);
                return true;
            }
            Net::Share::OperationList list;
            try {
                list = Net::Share::DefaultCodecs::DeserializeOpt(
                    Net::System::NewByteArray(std::vector<uint8_t>(record.body.begin(), record.body.end())),
                    0, static_cast<int32_t>(record.body.size()));
            } catch (const std::exception&) {
                return false;
            }
            onBatch(list);
            return true;
        },
        kLargestSceneFrame);
}

inline const char* SceneStreamErrorText(LoadGenerator::StreamError error) {
    return error == LoadGenerator::StreamError::Refused ? "operation batch does not decode"
                                                        : LoadGenerator::StreamErrorText(error);
}

}  // namespace bench
