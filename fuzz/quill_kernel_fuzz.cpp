// Fuzz target of the reliable-UDP kernel's receiving side: datagrams from a peer, interleaved with time
// steps and packages of its own to send, so that acknowledgements and resend requests find pending
// frames. Whatever arrives, the kernel must not crash, must never deliver a package above its cap, and
// every datagram it emits must be one it could parse itself.
//
// Input: byte 0 picks the settings; then records, each a tag byte and its operands:
//   tag % 4 == 0 or 1: a datagram, two little-endian length bytes, then that many bytes (cut to what is
//   left); tag % 4 == 2: Update with the time moved on by 4 x the next byte (ms); tag % 4 == 3: Send a
//   package of 37 x the next byte + 1 bytes.
//
// Built with -DQUILL_KERNEL_FUZZ_WRITE_CORPUS it is instead a program that writes the seed corpus into
// the folder given as its argument, with the kernel's own frame writer.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "framework/client/kernel/QuillFrame.h"
#include "framework/client/kernel/QuillKernel.h"
#include "framework/serialization/BufferPool.h"

namespace {

using Net::Share::FlowControlMode;
using Net::Share::QuillFrame;
using Net::Share::QuillKernel;

constexpr uint16_t kMtus[] = {1, 3, 64, 1300, 65535};
constexpr int32_t kMaxPackage = 1 << 16;

class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool Done() const { return at_ >= size_; }
    uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    size_t Left() const { return size_ - at_; }
    const uint8_t* Take(size_t n) {
        const uint8_t* p = data_ + at_;
        at_ += n;
        return p;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

void CheckOwn(const Net::System::ByteArray& bytes) {
    QuillFrame::Header head;
    if (!QuillFrame::Parse(bytes, 0, static_cast<int32_t>(bytes->size()), head)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader in(data, size);
    const uint8_t settings = in.Byte();
    QuillKernel kernel;
    kernel.SetMTU(kMtus[(settings >> 1) % 5]);
    kernel.SetFlowControl((settings & 1) != 0 ? FlowControlMode::Quick : FlowControlMode::Normal);
    kernel.SetRTO((settings >> 4) * 50);
    kernel.SetMaxPackageSize(kMaxPackage);
    kernel.SetReceiveWindow(16);
    kernel.SetMaxBufferedBytes(1 << 20);
    kernel.SetOnSender(CheckOwn);
    kernel.SetOnSendProgress([](const Net::Share::RTProgress&) {});
    kernel.SetOnRevdProgress([](const Net::Share::RTProgress&) {});
    uint64_t now = 0;
    while (!in.Done()) {
        const uint8_t tag = in.Byte();
        switch (tag % 4) {
            case 2:
                now += 4u * in.Byte();
                kernel.Update(now);
                break;
            case 3:
                kernel.Send(Net::System::NewByteArray(std::vector<uint8_t>(37u * in.Byte() + 1, tag)));
                break;
            default: {
                size_t length = in.Byte();
                length |= static_cast<size_t>(in.Byte()) << 8;
                if (length > in.Left()) length = in.Left();
                const uint8_t* bytes = in.Take(length);
                kernel.Input(Net::System::NewByteArray(std::vector<uint8_t>(bytes, bytes + length)));
                break;
            }
        }
        Net::System::SegmentPtr package;
        while (int32_t count = kernel.Receive(package)) {
            if (count > kMaxPackage) std::abort();
            Net::System::BufferPool::Push(package);
        }
    }
    return 0;
}

#ifdef QUILL_KERNEL_FUZZ_WRITE_CORPUS
#include <fstream>
#include <string>

namespace {

struct Seed {
    std::vector<uint8_t> bytes;
    void Datagram(const Net::System::ByteArray& d) {
        bytes.push_back(0);
        bytes.push_back(static_cast<uint8_t>(d->size()));
        bytes.push_back(static_cast<uint8_t>(d->size() >> 8));
        bytes.insert(bytes.end(), d->begin(), d->end());
    }
    void Step(uint8_t quarterMs) { bytes.insert(bytes.end(), {2, quarterMs}); }
    void Send(uint8_t units) { bytes.insert(bytes.end(), {3, units}); }
};

// The frames of a package of `total` bytes at `mtu`, as a peer's kernel writes them.
void Frames(Seed& seed, uint32_t package, uint32_t total, uint16_t mtu, bool reversed) {
    const uint32_t count = QuillFrame::FrameCount(total, mtu);
    std::vector<uint8_t> payload(mtu, 0x5A);
    for (uint32_t k = 0; k < count; ++k) {
        const uint32_t i = reversed ? count - 1 - k : k;
        const uint32_t length = std::min<uint32_t>(mtu, total - i * mtu);
        seed.Datagram(
            QuillFrame::EncodeFrame(package, i, total, payload.data(), static_cast<int32_t>(length)));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string folder = argv[1];
    auto write = [&](const char* name, const Seed& seed, uint8_t settings) {
        std::ofstream out(folder + "/" + name, std::ios::binary);
        out.put(static_cast<char>(settings));
        out.write(reinterpret_cast<const char*>(seed.bytes.data()),
                  static_cast<std::streamsize>(seed.bytes.size()));
    };
    const uint8_t mtu64 = 2 << 1, quick = 1;
    {
        Seed s;  // three packages, the first arriving last and its frames reversed
        Frames(s, 2, 10, 64, false);
        Frames(s, 1, 130, 64, true);
        Frames(s, 0, 200, 64, true);
        write("in_order_after_reassembly", s, mtu64);
    }
    {
        Seed s;  // own packages, then acknowledgements, a duplicate and a resend request
        s.Send(5);
        s.Send(1);
        s.Step(10);
        s.Datagram(QuillFrame::EncodeAck(0, 0, 186));
        s.Datagram(QuillFrame::EncodeAck(0, 0, 186));
        s.Datagram(QuillFrame::EncodeAck(0, 2, 186));
        s.Datagram(QuillFrame::EncodeDAck(0));
        s.Step(255);
        s.Datagram(QuillFrame::EncodeAck(1, 0, 38));
        write("acks_and_dack", s, mtu64 | quick | (2 << 4));
    }
    {
        Seed s;  // duplicates, a frame of a delivered package, a total above the cap, beyond the window
        Frames(s, 0, 64, 64, false);
        Frames(s, 0, 64, 64, false);
        const std::vector<uint8_t> payload(64, 1);
        s.Datagram(QuillFrame::EncodeFrame(1, 0, 70000, payload.data(), 64));
        Frames(s, 40, 10, 64, false);
        Frames(s, 1, 65, 64, false);
        write("duplicates_and_refusals", s, mtu64);
    }
    {
        Seed s;  // default MTU, one package just over one frame
        Frames(s, 0, 1301, 1300, true);
        write("mtu_plus_one", s, 3 << 1);
    }
    return 0;
}
#endif
