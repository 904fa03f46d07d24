#pragma once

#include <cstdint>
#include <vector>

#include <fmt/format.h>

#include "framework/serialization/ISerialize.h"
#include "framework/serialization/Segment.h"
#include "platform/runtime/Boxed.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/List.h"

// Shared parts of the value-type binders: the presence-byte record frame and the array and list
// binders of a record type. A record is its presence bytes (field k of the type sets bit (k-1) mod 8 of
// byte (k-1)/8 when its value is not the default), then the present fields in field order. Stateless;
// any thread, each on its own segment.
namespace Binding::detail {

// Reserves `count` presence bytes at Position; returns where they go.
inline int32_t BeginRecord(Net::System::Segment& stream, int32_t count) {
    int32_t at = stream.Position();
    stream.SetPosition(at + count);
    return at;
}

// Puts the presence bytes in place; Position stays after the last field.
inline void EndRecord(Net::System::Segment& stream, int32_t at, uint8_t bits) {
    stream[at] = bits;
}
inline void EndRecord(Net::System::Segment& stream, int32_t at, uint8_t bitsA, uint8_t bitsB) {
    uint8_t& second = stream[at + 1];  // both bytes checked before either is stored
    stream[at] = bitsA;
    second = bitsB;
}

// Every record takes `recordSize` bytes at least, so a count the remaining bytes cannot hold is damaged
// data: refused before anything is allocated for it. A negative count cannot make an array.
inline void CheckRecordCount(const Net::System::Segment& stream, int32_t count, int32_t recordSize) {
    if (count < 0) throw platform::OverflowException("Arithmetic operation resulted in an overflow.");
    const auto& buffer = stream.Buffer();
    int64_t left = buffer ? static_cast<int64_t>(buffer->size()) - stream.Position() : 0;
    if (left < 0) left = 0;
    if (static_cast<int64_t>(count) * recordSize > left) {
        throw platform::IndexOutOfRangeException(
            fmt::format("The element count {0} exceeds the {1} bytes left.", count, left));
    }
}

// The array or list binder of a record type (Sequence: std::vector<T> or platform::List<T>, which
// share their bytes): the count (signed 32-bit), then each element's record.
template <class Sequence, class ElementBind, int32_t RecordSize>
struct RecordSequenceBind : Net::Serialize::ISerialize<Sequence> {
    void Write(const Sequence& value, Net::System::Segment& stream) override {
        auto count = static_cast<int32_t>(value.size());
        stream.Write(count);
        if (count == 0) return;
        ElementBind bind;
        for (const auto& item : value) bind.Write(item, stream);
    }
    Sequence Read(Net::System::Segment& stream) override {
        int32_t count = stream.ReadInt32();
        CheckRecordCount(stream, count, RecordSize);
        Sequence value;
        if (count == 0) return value;
        value.reserve(static_cast<size_t>(count));
        ElementBind bind;
        for (int32_t i = 0; i < count; ++i) value.push_back(bind.Read(stream));
        return value;
    }
    void WriteValue(const platform::Boxed& value, Net::System::Segment& stream) override {
        Write(value.Get<Sequence>(), stream);
    }
    platform::Boxed ReadValue(Net::System::Segment& stream) override {
        return platform::Boxed::From(Read(stream));
    }
};

template <class T, class ElementBind, int32_t RecordSize>
using RecordArrayBind = RecordSequenceBind<std::vector<T>, ElementBind, RecordSize>;
template <class T, class ElementBind, int32_t RecordSize>
using RecordGenericBind = RecordSequenceBind<platform::List<T>, ElementBind, RecordSize>;

}  // namespace Binding::detail
