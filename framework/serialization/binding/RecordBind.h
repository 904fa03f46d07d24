#pragma once

#include <cstdint>
#include <vector>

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

// The array or list binder of a record type (Sequence: std::vector<T> or platform::List<T>, which
// share their bytes): the count (signed 32-bit), then each element's record. RecordSize: the
// presence bytes of one record.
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
        // Every record takes its presence bytes at least: a count the record cannot hold is damaged
        // data, refused before anything is allocated; the sequence then grows as records are read.
        stream.CheckCount(count, RecordSize);
        Sequence value;
        if (count == 0) return value;
        Net::System::detail::ReserveAhead(value, count);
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
