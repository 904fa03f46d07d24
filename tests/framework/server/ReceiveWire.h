#pragma once

// Test support for the receive path: the bytes a client puts on the wire (packet records, TCP frames
// with their head, datagrams with their checksum or digest), built here independently of the server's
// readers, and a server without threads that notes every record it is handed.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/base/helpers/CRCHelper.h"
#include "framework/base/helpers/Crypto.h"
#include "framework/base/helpers/EncryptHelper.h"
#include "framework/serialization/BufferPool.h"
#include "framework/server/DefaultScene.h"
#include "framework/server/ServerBase.h"

namespace Net::Server::Testing {

using Bytes = std::vector<uint8_t>;

inline Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Kind byte, command byte, the value-encoded body length, the body.
inline Bytes Record(uint8_t kind, uint8_t cmd, const Bytes& body) {
    Bytes bytes{kind, cmd};
    uint32_t n = static_cast<uint32_t>(body.size());
    Bytes length;
    while (n != 0) {
        length.push_back(static_cast<uint8_t>(n));
        n >>= 8;
    }
    bytes.push_back(static_cast<uint8_t>(length.size()));
    bytes.insert(bytes.end(), length.begin(), length.end());
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}
inline Bytes Raw(uint8_t cmd, const Bytes& body) {
    return Record('J', cmd, body);
}

inline Bytes Scrambled(int32_t password, const Bytes& covered) {
    const auto md5 = Helper::Crypto::Md5(std::span<const uint8_t>(covered.data(), covered.size()));
    Bytes digest(md5.begin(), md5.end());
    Helper::EncryptHelper::ToEncrypt(password, digest, 0, static_cast<int32_t>(digest.size()));
    return digest;
}

// A TCP frame: int32 length, CRC8 of it, [the scrambled digest], the body.
inline Bytes TcpFrame(const Bytes& body, bool md5 = false, int32_t password = 0) {
    const auto n = static_cast<uint32_t>(body.size());
    Bytes frame{static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n >> 16),
                static_cast<uint8_t>(n >> 24)};
    frame.push_back(Helper::CRCHelper::CRC8(frame.data(), 0, 4));
    if (md5) {
        const Bytes digest = Scrambled(password, body);
        frame.insert(frame.end(), digest.begin(), digest.end());
    }
    frame.insert(frame.end(), body.begin(), body.end());
    return frame;
}

// A datagram: the CRC8 of the records, or the scrambled digest and one unread byte.
inline Bytes Datagram(const Bytes& records, bool md5 = false, int32_t password = 0) {
    Bytes datagram;
    if (md5) {
        datagram = Scrambled(password, records);
        datagram.push_back(0);
    } else {
        datagram.push_back(Helper::CRCHelper::CRC8(records.data(), 0, static_cast<int32_t>(records.size())));
    }
    datagram.insert(datagram.end(), records.begin(), records.end());
    return datagram;
}

// A pooled segment holding `bytes` from position 0, as a socket read hands it over.
inline System::SegmentPtr Received(const Bytes& bytes) {
    auto segment = System::BufferPool::Take(static_cast<int32_t>(std::max<size_t>(bytes.size(), 1)));
    std::copy(bytes.begin(), bytes.end(), segment->Buffer()->begin());
    segment->SetCount(static_cast<int32_t>(bytes.size()));
    segment->SetPosition(0);
    return segment;
}

// One record as routing saw it.
struct Seen {
    uint8_t cmd = 0;
    bool kernel = false;
    std::string func;
    size_t pars = 0;
    Bytes body;
};

// A server without threads or sockets whose record routing only notes what it is handed.
class RecordingServer : public ServerBase<NetPlayer, DefaultScene> {
public:
    RecordingServer() { MaxThread = 1; }
    ~RecordingServer() override { StopThreads(); }

    void DataHandle(const PlayerPtr&, Share::RPCModel& model, System::Segment&) override {
        seen.push_back(
            {model.cmd, model.kernel, model.func, model.pars.size(),
             Bytes(model.buffer->begin() + model.index, model.buffer->begin() + model.index + model.count)});
    }
    using ServerCore::DataHandle;

    std::shared_ptr<NetPlayer> Client(uint16_t port = 4000) {
        auto client = std::make_shared<NetPlayer>(EndPoint(asio::ip::make_address("127.0.0.1"), port));
        AllClients.TryAdd(client->RemotePoint, client);
        return client;
    }
    // Feeds one read to the TCP reassembly, as a transport's socket read does.
    void Read(const std::shared_ptr<NetPlayer>& client, const Bytes& bytes) {
        auto segment = Received(bytes);
        ResolveBuffer(client, segment);
        System::BufferPool::Push(segment);
    }
    void Datagram(const std::shared_ptr<NetPlayer>& client, const Bytes& bytes) {
        auto segment = Received(bytes);
        DataCRCHandle(client, *segment, false);
        System::BufferPool::Push(segment);
    }

    std::vector<Seen> seen;
};

}  // namespace Net::Server::Testing
