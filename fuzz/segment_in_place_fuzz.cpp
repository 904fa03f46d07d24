// The in-place readers of the value encoding (texts and lists read into a record that is filled again,
// texts read as views on the bytes) against the readers by value over the same bytes: each step reads
// one value both ways, and both must agree on the value, the cursor and the kind of error.
//
// Input: one control byte (bit 1: the payload lies in a receive-sized array), then the payload, whose
// bytes are read as an operation byte followed by its value, until the end or an error.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/serialization/Segment.h"
#include "fuzz/FuzzSupport.h"

namespace {

using Net::System::Segment;

// The targets of the in-place reads, kept across the steps of one input so that reads reuse storage.
struct Targets {
    std::string text = "a text long enough to live on the heap, refilled in place";
    std::string replaced;
    std::vector<int32_t> ints = std::vector<int32_t>(40, 7);
    std::vector<int64_t> longs;
    std::vector<uint8_t> bytes = std::vector<uint8_t>(3, 1);
    std::vector<std::string> texts = std::vector<std::string>(5, "old");
};

// The kind of error a read raised, or none.
template <class Read>
std::optional<platform::ExceptionKind> Outcome(Read&& read) {
    try {
        read();
    } catch (const platform::Exception& error) {
        return error.Kind();
    }
    return std::nullopt;
}

// The value read by value and the one read in place into `target`, with the outcome of each read.
struct Compared {
    std::optional<platform::ExceptionKind> inPlace, byValue;
    bool same = true;
};
template <class V, class ReadByValue, class ReadInPlace>
Compared Compare(V& target, ReadByValue readByValue, ReadInPlace readInPlace) {
    V expected{};
    Compared c;
    c.byValue = Outcome([&] { expected = readByValue(); });
    c.inPlace = Outcome([&] { readInPlace(target); });
    c.same = c.inPlace.has_value() || target == expected;
    return c;
}

// One value both ways; false once they have refused the bytes (alike).
bool Step(Segment& inPlace, Segment& byValue, Targets& t, uint8_t op) {
    Compared c;
    switch (op % 6) {
        case 0:
            c = Compare(
                t.text, [&] { return byValue.ReadString(); }, [&](std::string& v) { inPlace.ReadString(v); });
            break;
        case 1:
            // The view may point into the scratch text itself: copied out before the scratch is reused.
            c = Compare(
                t.replaced, [&] { return byValue.ReadString(); },
                [&](std::string& v) { v = std::string(inPlace.ReadStringView(v)); });
            break;
        case 2:
            c = Compare(
                t.ints, [&] { return byValue.ReadInt32Array(); }, [&](auto& v) { inPlace.ReadArrayOf(v); });
            break;
        case 3:
            c = Compare(
                t.longs, [&] { return byValue.ReadInt64Array(); }, [&](auto& v) { inPlace.ReadArrayOf(v); });
            break;
        case 4:
            c = Compare(
                t.bytes, [&] { return byValue.ReadByteArray(); }, [&](auto& v) { inPlace.ReadArrayOf(v); });
            break;
        default:
            c = Compare(
                t.texts, [&] { return byValue.ReadStringArray(); }, [&](auto& v) { inPlace.ReadArrayOf(v); });
            break;
    }
    if (c.inPlace != c.byValue)
        Fuzz::Finding("an in-place read and the read by value disagree on refusing the bytes");
    if (!c.same) Fuzz::Finding("an in-place read gave another value than the read by value");
    if (!c.inPlace && inPlace.Position() != byValue.Position())
        Fuzz::Finding("the in-place read moved the cursor elsewhere");
    return !c.inPlace;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::Input input(data, size);
    const bool large = (input.Byte() & 1) != 0;
    Fuzz::Run(Fuzz::AnySystemError{}, [&] {
        const Fuzz::Payload payload(input, large);
        const int32_t count = payload.Count();
        Segment inPlace(payload.Array(), 0, count, false);
        Segment byValue(payload.Array(), 0, count, false);
        Targets targets;
        while (inPlace.Position() < count) {
            const uint8_t op = inPlace.ReadByte();
            byValue.ReadByte();
            if (!Step(inPlace, byValue, targets, op)) break;
        }
    });
    return 0;
}
