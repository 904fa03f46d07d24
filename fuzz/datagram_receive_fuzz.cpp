// The datagram receive path: the checksum head (or the scrambled MD5 head), the packet records and the
// command dispatch, up to the handlers queued for the main thread. Control byte: bit 0: MD5 head;
// bit 1: write a valid checksum or digest over the payload, so that the records behind it are reached.

#include <vector>

#include "framework/client/core/ClientBase.h"
#include "fuzz/ClientHarness.h"
#include "fuzz/FuzzSupport.h"

namespace {

struct DatagramClient : Net::Client::ClientBase {
    using ClientBase::ClientBase;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Fuzz::ClientHarness<DatagramClient> client;
    Fuzz::Input input(data, size);
    const uint8_t mode = input.Byte();
    std::vector<uint8_t> datagram = input.RestBytes();
    client->SetMD5CRC((mode & 1) != 0);
    if ((mode & 2) != 0) Fuzz::SealDatagram(datagram, client->MD5CRC(), client->Password);
    Fuzz::Run({}, [&] {
        auto segment = Fuzz::ReceivedSegment(datagram);
        client->ResolveBuffer(segment, false);
        Net::System::BufferPool::Push(segment);
        client->NetworkTick();
    });
    return 0;
}
