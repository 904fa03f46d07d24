// What a raw-socket scene player writes and reads: the join request, a tick's operation batch whose
// operations carry their sender, a sequence number and the time they were sent, and the reading of
// the operation batches (OperationSync, 19) out of the frames a server sends back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <random>
#include <vector>

#include "bench/load/FrameWire.h"
#include "framework/base/helpers/CRCHelper.h"
#include "framework/client/core/DefaultCodecs.h"
#include "framework/serialization/share/NetCmd.h"
#include "framework/serialization/share/Operation.h"
#include "framework/serialization/share/RPCModel.h"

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

// Why reading a server's stream stopped.
enum class SceneStreamError { None, BadHead, TooLong, BadRecord, BadBatch };

// Takes the whole frames off the front of `in` and hands `onRecord(cmd, body, length)` every record in
// them; a record of command OperationSync has its batch decoded and handed to `onBatch(list)` instead.
// Stops at the first fault (a head whose check byte is wrong, a frame over kLargestSceneFrame, a
// record running past its frame, a batch that does not decode) and says which; what came before it
// has been handed over.
template <class OnBatch, class OnRecord>
SceneStreamError TakeSceneFrames(WireBytes& in, OnBatch&& onBatch, OnRecord&& onRecord) {
    size_t at = 0;
    SceneStreamError error = SceneStreamError::None;
    while (error == SceneStreamError::None && in.size() - at >= 5) {
        const uint8_t* head = in.data() + at;
        const uint32_t length = head[0] | head[1] << 8 | head[2] << 16 | static_cast<uint32_t>(head[3]) << 24;
        if (Net::Helper::CRCHelper::CRC8(head, 0, 4) != head[4]) {
            error = SceneStreamError::BadHead;
            break;
        }
        if (length > kLargestSceneFrame) {
            error = SceneStreamError::TooLong;
            break;
        }
        if (in.size() - at - 5 < length) break;
        const uint8_t* body = head + 5;
        size_t pos = 0;
        while (pos < length) {
            // kind, command, a count of 0 to 4 length bytes, the length, the record's bytes
            if (length - pos < 3 || body[pos + 2] > 4 || length - pos - 3 < body[pos + 2]) {
                error = SceneStreamError::BadRecord;
                break;
            }
            const uint8_t cmd = body[pos + 1];
            const uint8_t lengthBytes = body[pos + 2];
            uint32_t recordLength = 0;
            for (uint8_t k = 0; k < lengthBytes; ++k)
                recordLength |= static_cast<uint32_t>(body[pos + 3 + k]) << (8 * k);
            pos += 3u + lengthBytes;
            if (recordLength > length - pos) {
                error = SceneStreamError::BadRecord;
                break;
            }
            if (cmd == Net::Share::NetCmd::OperationSync) {
                Net::Share::OperationList list;
                try {
                    list = Net::Share::DefaultCodecs::DeserializeOpt(
                        Net::System::NewByteArray(
                            std::vector<uint8_t>(body + pos, body + pos + recordLength)),
                        0, static_cast<int32_t>(recordLength));
                } catch (const std::exception&) {
                    error = SceneStreamError::BadBatch;
                    break;
                }
                onBatch(list);
            } else {
                onRecord(cmd, body + pos, recordLength);
            }
            pos += recordLength;
        }
        at += 5 + static_cast<size_t>(length);
    }
    in.erase(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(std::min(at, in.size())));
    return error;
}

inline const char* SceneStreamErrorText(SceneStreamError error) {
    switch (error) {
        case SceneStreamError::None:
            return "none";
        case SceneStreamError::BadHead:
            return "frame head check byte wrong";
        case SceneStreamError::TooLong:
            return "frame longer than 16 MiB";
        case SceneStreamError::BadRecord:
            return "record runs past its frame";
        case SceneStreamError::BadBatch:
            return "operation batch does not decode";
    }
    return "unknown";
}

}  // namespace bench
