#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include <asio/ip/udp.hpp>

#include "framework/serialization/ByteArray.h"
#include "framework/serialization/Segment.h"
#include "framework/serialization/share/RPCModel.h"
#include "platform/runtime/Boxed.h"
#include "platform/runtime/DateTime.h"

namespace Net::Server {
class NetPlayer;
}

namespace Net::Share {

// Plain records of the transports and the server: queue items, frame and fragment bookkeeping, times
// and buffers of acknowledged transfer. Constructors set the fields they name; the others stay zero,
// false or empty. Values without locks: one thread at a time.

class AckQueue {
public:
    uint32_t frame = 0;
    uint16_t index = 0;

    AckQueue() = default;
    AckQueue(uint32_t frame, uint16_t index) : frame(frame), index(index) {}
};

class RevdAck {
public:
    platform::DateTime time;

    // time = now + seconds.
    explicit RevdAck(double seconds);
};

class RTBuffer {
public:
    platform::DateTime time;
    System::ByteArray buffer;

    explicit RTBuffer(System::ByteArray buffer) : buffer(std::move(buffer)) {}
    RTBuffer(platform::DateTime time, System::ByteArray buffer) : time(time), buffer(std::move(buffer)) {}
};

// The fragment indices received so far of one frame.
class FrameList {
public:
    int32_t frameLen = 0;
    std::unordered_set<uint16_t> datas;
    int64_t streamPos = 0;
    int32_t dataCount = 0;
    platform::DateTime time;
    uint32_t frame = 0;

    explicit FrameList(uint16_t entry) : frameLen(entry) {}

    int32_t Count() const { return static_cast<int32_t>(datas.size()); }
    bool ContainsKey(uint16_t index) const { return datas.contains(index); }
    // True when the index was not there yet.
    bool Add(uint16_t index) { return datas.insert(index).second; }
};

class ReliableTemp {
public:
    bool hasData = false;
    System::ByteArray buffer;
};

// A server entry of a list: name, online count and status, or its address.
class Constituency {
public:
    std::string name;
    int32_t online = 0;
    std::string status;
    std::string ip;
    uint16_t port = 0;

    Constituency() = default;
    Constituency(std::string name, int32_t online, std::string status)
        : name(std::move(name)), online(online), status(std::move(status)) {}
    Constituency(std::string name, std::string ip, uint16_t port)
        : name(std::move(name)), ip(std::move(ip)), port(port) {}
};

class DataModel {
public:
    std::vector<RPCModel> buffers;
    int32_t count = 0;
};

// A received buffer with its sender: an end point, or the server's player object.
struct ReceiveBuffer {
    System::ByteArray buffer;
    int32_t count = 0;
    std::optional<asio::ip::udp::endpoint> remotePoint;
    Server::NetPlayer* client = nullptr;

    ReceiveBuffer(System::ByteArray buffer, int32_t count) : buffer(std::move(buffer)), count(count) {}
    ReceiveBuffer(System::ByteArray buffer, int32_t count, asio::ip::udp::endpoint remotePoint)
        : buffer(std::move(buffer)), count(count), remotePoint(remotePoint) {}
    ReceiveBuffer(System::ByteArray buffer, int32_t count, Server::NetPlayer* client)
        : buffer(std::move(buffer)), count(count), client(client) {}
};

// An item of the server's receive queues.
struct RevdDataBuffer {
    platform::Boxed client;
    System::SegmentPtr buffer;
    bool tcp_udp = false;

    // index and count are part of the queue's call form only; they are not kept.
    RevdDataBuffer(platform::Boxed client, System::SegmentPtr buffer, int32_t index, int32_t count,
                   bool tcp_udp);

    // "{client} - buffer:{segment length, 0 without one} - reliable:{True/False}".
    std::string ToString() const;
};

struct SendDataBuffer {
    platform::Boxed client;
    System::ByteArray buffer;
    bool reliable = false;

    SendDataBuffer(platform::Boxed client, System::ByteArray buffer)
        : client(std::move(client)), buffer(std::move(buffer)) {}
    SendDataBuffer(platform::Boxed client, System::ByteArray buffer, bool reliable)
        : client(std::move(client)), buffer(std::move(buffer)), reliable(reliable) {}

    // "{client} - buffer:{length} - reliable:{True/False} - cmd:{NetCmd name of byte 7}"; the name is empty
    // when no constant has that value or the buffer is shorter than 8 bytes.
    std::string ToString() const;
};

class SendBuffer {
public:
    uint8_t cmd = 0;
    std::string func;
    std::vector<platform::Boxed> pars;
    System::ByteArray buffer;
    bool kernel = true;

    SendBuffer(uint8_t cmd, std::string fun, std::vector<platform::Boxed> pars)
        : cmd(cmd), func(std::move(fun)), pars(std::move(pars)) {}
    // Raw bytes: the commands below 5 are framework calls, so a raw send of one goes as OtherCmd.
    SendBuffer(uint8_t cmd, System::ByteArray buffer);
};

class NetSystem {
public:
    // No part of the system reads the flag.
    static inline bool CreateScene = true;
};

// A marker for methods to run at load time. C++ has no attributes of this kind, so it is a tag type
// only; nothing carries or reads it.
struct LoadTimeMethodMark {};

}  // namespace Net::Share
