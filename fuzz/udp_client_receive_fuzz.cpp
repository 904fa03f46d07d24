// The datagram client's receive path with its reliable-UDP kernel: kernel frames in ReliableTransport
// (15) records, the packages they complete parsed again as records, and plain datagrams beside them.
// Whatever arrives, the client must not crash and must dispatch only what decodes.
//
// Input: byte 0: bit 0: MD5 head; bits 1-2: the kernel's MTU (8, 64, 512, 1300). Then records, each a tag
// byte, two little-endian length bytes and that many bytes (cut to what is left): tag bit 0 clear: the
// bytes are one kernel datagram, sent inside a 15 record; set: they are a datagram's records. The
// target writes a valid head in front of every datagram, so that its records are reached.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/client/kernel/QuillKernel.h"
#include "framework/client/transports/UdpClient.h"
#include "fuzz/ClientHarness.h"
#include "fuzz/FuzzSupport.h"

namespace {

constexpr uint16_t kMtus[] = {8, 64, 512, 1300};

std::vector<uint8_t> Record(uint8_t cmd, const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> out{'J', cmd};
    uint8_t n = 0;
    for (auto v = static_cast<uint32_t>(payload.size()); v != 0; v >>= 8) ++n;
    out.push_back(n);
    for (uint8_t k = 0; k < n; ++k) out.push_back(static_cast<uint8_t>(payload.size() >> (8 * k)));
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

void Receive(Net::Client::UdpClient& client, const std::vector<uint8_t>& body) {
    const size_t head = static_cast<size_t>(client.frame());
    std::vector<uint8_t> datagram(head, 0);
    datagram.insert(datagram.end(), body.begin(), body.end());
    if (client.MD5CRC()) {
        const auto digest =
            Fuzz::ScrambledDigest(client.Password, datagram.data() + head, datagram.size() - head);
        std::copy(digest.begin(), digest.end(), datagram.begin());
    } else {
        datagram[0] = Net::Helper::CRCHelper::CRC8(datagram.data(), 1, static_cast<int32_t>(datagram.size()));
    }
    auto segment = Fuzz::ReceivedSegment(datagram);
    try {
        client.ResolveBuffer(segment, false);
    } catch (...) {
        Net::System::BufferPool::Push(segment);
        throw;
    }
    Net::System::BufferPool::Push(segment);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Fuzz::ClientHarness<Net::Client::UdpClient> client;
    auto& kernel = dynamic_cast<Net::Share::QuillKernel&>(*client->Quill());
    Fuzz::Input input(data, size);
    const uint8_t mode = input.Byte();
    Fuzz::Run({}, [&] {
        kernel.Dispose();
        // Small bounds keep each run quick; the cap checks are the same at any size.
        kernel.SetMaxPackageSize(1 << 16);
        kernel.SetMaxBufferedBytes(1 << 20);
        client->SetMD5CRC((mode & 1) != 0);
        client->SetMTU(kMtus[(mode >> 1) & 3]);
        while (input.RestSize() > 0) {
            const uint8_t tag = input.Byte();
            const std::vector<uint8_t> bytes = input.Take(input.U16());
            Receive(*client, (tag & 1) == 0 ? Record(Net::Share::NetCmd::ReliableTransport, bytes) : bytes);
        }
        client->NetworkTick();
        Net::Share::RPCModel dropped;
        while (client->rPCModels.TryDequeue(dropped)) {
        }
        while (client->rtRPCModels.TryDequeue(dropped)) {
        }
    });
    return 0;
}
