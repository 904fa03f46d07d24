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

// One value both ways; false once they have refused the bytes (alike).
bool Step(Segment& inPlace, Segment& byValue, Targets& t, uint8_t op) {
    bool same = true;
    std::optional<platform::ExceptionKind> a, b;
    switch (op % 6) {
        case 0: {
            std::string expected;
            b = Outcome([&] { expected = byValue.ReadString(); });
            a = Outcome([&] { inPlace.ReadString(t.text); });
            same = a || t.text == expected;
            break;
        }
        case 1: {
            std::string expected;
            b = Outcome([&] { expected = byValue.ReadString(); });
            std::string_view view;
            a = Outcome([&] { view = inPlace.ReadStringView(t.replaced); });
            same = a || view == expected;
            break;
        }
        case 2: {
            std::vector<int32_t> expected;
            b = Outcome([&] { expected = byValue.ReadInt32Array(); });
            a = Outcome([&] { inPlace.ReadArrayOf(t.ints); });
            same = a || t.ints == expected;
            break;
        }
        case 3: {
            std::vector<int64_t> expected;
            b = Outcome([&] { expected = byValue.ReadInt64Array(); });
            a = Outcome([&] { inPlace.ReadArrayOf(t.longs); });
            same = a || t.longs == expected;
            break;
        }
        case 4: {
            std::vector<uint8_t> expected;
            b = Outcome([&] { expected = byValue.ReadByteArray(); });
            a = Outcome([&] { inPlace.ReadArrayOf(t.bytes); });
            same = a || t.bytes == expected;
            break;
        }
        default: {
            std::vector<std::string> expected;
            b = Outcome([&] { expected = byValue.ReadStringArray(); });
            a = Outcome([&] { inPlace.ReadArrayOf(t.texts); });
            same = a || t.texts == expected;
            break;
        }
    }
    if (a != b) Fuzz::Finding("an in-place read and the read by value disagree on refusing the bytes");
    if (!same) Fuzz::Finding("an in-place read gave another value than the read by value");
    if (!a && inPlace.Position() != byValue.Position())
        Fuzz::Finding("the in-place read moved the cursor elsewhere");
    return !a;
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
