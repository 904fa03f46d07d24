// The scene players' reader of a server's stream (tools/load/SceneWire.h): frames cut into reads of
// any size, records inside them and the operation batches they carry.
//
// Control byte: bit 0: frames built here. The next byte sets the read sizes (a cycle of 1 to 16 sizes
// taken from the bytes after it).
//
// Raw mode: the payload is the stream; nothing may crash, no error may escape, and once the reader
// reports a fault it is not fed again.
// Built mode: the payload lists batches, each a count byte (operations, up to 31) and a sender byte;
// the batches are written as a player writes them, so every stamp must come back, in order, with no
// fault and nothing left over.

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tools/load/SceneWire.h"
#include "fuzz/FrameworkSetup.h"
#include "fuzz/FuzzSupport.h"

namespace {

std::vector<size_t> ReadSizes(Fuzz::Input& input) {
    const size_t cycle = 1 + input.Byte() % 16;
    std::vector<size_t> sizes;
    for (size_t i = 0; i < cycle; ++i) sizes.push_back(1 + input.Byte());
    return sizes;
}

void Feed(const std::vector<uint8_t>& stream, const std::vector<size_t>& sizes,
          std::vector<bench::StampedOperation>& stamps, LoadGenerator::StreamError& error) {
    bench::WireBytes in;
    size_t at = 0;
    for (size_t turn = 0; at < stream.size() && error == LoadGenerator::StreamError::None; ++turn) {
        const size_t n = std::min(sizes[turn % sizes.size()], stream.size() - at);
        in.insert(in.end(), stream.begin() + static_cast<std::ptrdiff_t>(at),
                  stream.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
        error = bench::TakeSceneFrames(
            in,
            [&](const Net::Share::OperationList& list) {
                for (const auto& op : list.operations) stamps.push_back(bench::StampOf(op));
            },
            [](const LoadGenerator::ServerRecord&) {});
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::RegisterFramework();
    Fuzz::Run(Fuzz::Kinds{}, [&] {
        Fuzz::Input input(data, size);
        const bool built = input.Byte() & 1;
        const std::vector<size_t> sizes = ReadSizes(input);
        std::vector<bench::StampedOperation> stamps;
        LoadGenerator::StreamError error = LoadGenerator::StreamError::None;
        if (!built) {
            Feed(input.RestBytes(), sizes, stamps, error);
            return;
        }
        std::mt19937 random(7);
        std::vector<uint8_t> stream;
        std::vector<bench::StampedOperation> sent;
        int32_t sequence = 0;
        for (uint32_t frame = 1; input.RestSize() >= 2 && frame <= 64; ++frame) {
            const int count = input.Byte() % 32;
            const int32_t sender = input.Byte();
            const int64_t sentNs = static_cast<int64_t>(frame) << 33 | sequence;
            for (int i = 0; i < count; ++i) sent.push_back({sender, sequence + i, sentNs});
            const auto bytes = bench::OperationBatchFrame(frame, sender, sequence, sentNs, count, random);
            stream.insert(stream.end(), bytes.begin(), bytes.end());
        }
        Feed(stream, sizes, stamps, error);
        if (error != LoadGenerator::StreamError::None)
            Fuzz::Finding(std::string("built frames rejected: ") + bench::SceneStreamErrorText(error));
        if (stamps.size() != sent.size()) Fuzz::Finding("built operations lost");
        for (size_t i = 0; i < sent.size(); ++i)
            if (stamps[i].sender != sent[i].sender || stamps[i].sequence != sent[i].sequence ||
                stamps[i].sentNs != sent[i].sentNs)
                Fuzz::Finding("built operation changed");
    });
    return 0;
}
