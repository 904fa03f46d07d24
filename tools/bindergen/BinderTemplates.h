/*
 * Holds the C++ text of the generated binders as raw strings, one group each for records, their
 * arrays and lists, dictionaries and the binder table. In the generated code a sequence or
 * dictionary binder writes a count and passes each record to an element binder, which writes
 * presence bits and then the members that are present. Each Read consumes the bytes in the order
 * its Write produced them, so a change to one side of a template needs the same change on the
 * other. The boxed WriteValue and ReadValue only convert and forward to the typed pair.
 */
#pragma once

// The source templates of binder_gen. Placeholders in braces are replaced by Fast2BuildMethod. The
// binders are declared in a header and defined inline in a .inl file; the element definitions are cut at
// "{Split}" into nine pieces: 0 the start of Write, 1-3 a member written directly, through a binder, as
// a dictionary; 4 the end of Write and the start of Read; 5-7 the matching reads; 8 the end of Read and
// the untyped face.
namespace bindergen::templates {

// The declarations of a record type's three binders; their definitions follow in the .inl file, after
// every binder of the description is declared, so that binders may nest each other (and themselves).
inline constexpr const char* kDeclarations = R"(
namespace Binding::{MODULE} {

// {REFERENCE}: {SIZE} presence byte(s), then the present members in order.
struct {TYPENAME}Bind final : Net::Serialize::ISerialize<{TYPE}> {
    void Write(const {TYPE}& value, Net::System::Segment& stream) override;
    {TYPE} Read(Net::System::Segment& stream) override;
    void WriteValue(const platform::Boxed& value, Net::System::Segment& stream) override;
    platform::Boxed ReadValue(Net::System::Segment& stream) override;
};

// An array of {REFERENCE}: the count, then each element's record.
struct {TYPENAME}ArrayBind final : Net::Serialize::ISerialize<std::vector<{TYPE}>> {
    void Write(const std::vector<{TYPE}>& value, Net::System::Segment& stream) override;
    std::vector<{TYPE}> Read(Net::System::Segment& stream) override;
    void WriteValue(const platform::Boxed& value, Net::System::Segment& stream) override;
    platform::Boxed ReadValue(Net::System::Segment& stream) override;
};

// A list of {REFERENCE}: the same bytes as the array.
struct {TYPENAME}GenericBind final : Net::Serialize::ISerialize<platform::List<{TYPE}>> {
    void Write(const platform::List<{TYPE}>& value, Net::System::Segment& stream) override;
    platform::List<{TYPE}> Read(Net::System::Segment& stream) override;
    void WriteValue(const platform::Boxed& value, Net::System::Segment& stream) override;
    platform::Boxed ReadValue(Net::System::Segment& stream) override;
};

}  // namespace Binding::{MODULE}
)";

// Write skips {SIZE} bytes, writes the members whose condition holds while collecting their bits,
// then goes back to fill in the skipped bytes. The last SetPosition returns to the end of the
// record; without it the next write would overwrite the members. Nothing in the stream names a
// member, so both directions must visit them in the same order: with the first and third of three
// present, Read takes two values and leaves the second as NewRecord made it. Pieces are picked by
// position, so adding or moving a {Split} shifts the numbers of those after it.
inline constexpr const char* kElement = R"(
namespace Binding::{MODULE} {

inline void {TYPENAME}Bind::Write(const {TYPE}& value, Net::System::Segment& stream) {
    [[maybe_unused]] const auto& record = Binding::generated::Record(value);
    Binding::generated::DepthScope depth;
    int32_t pos = stream.Position();
    stream.SetPosition(pos + {SIZE});
    uint8_t bits[{SIZE}] = {};
{Split}    if ({Condition}) {
        Binding::generated::SetBit(bits[{BITPOS}], {FIELDINDEX});
        stream.Write({FIELDNAME});
    }
{Split}    if ({Condition}) {
        Binding::generated::SetBit(bits[{BITPOS}], {FIELDINDEX});
        {BINDTYPE}().Write({FIELDNAME}, stream);
    }
{Split}    if ({Condition}) {
        Binding::generated::SetBit(bits[{BITPOS}], {FIELDINDEX});
        {BINDTYPE} bind;
        {DICTIONARY}<{KEYTYPE}, {VALUETYPE}>().Write({FIELDNAME}, stream, bind);
    }
{Split}    int32_t pos1 = stream.Position();
    stream.SetPosition(pos);
    stream.Write(bits, {SIZE});
    stream.SetPosition(pos1);
}

inline {TYPE} {TYPENAME}Bind::Read(Net::System::Segment& stream) {
    Binding::generated::DepthScope depth;
    std::vector<uint8_t> bits = stream.Read({SIZE});
    {TYPE} value = Binding::generated::NewRecord<{TYPE}>();
    [[maybe_unused]] auto& record = Binding::generated::Record(value);
{Split}    if (Binding::generated::GetBit(bits[{BITPOS}], {FIELDINDEX})) {STORE}stream.{READTYPE}(){END};
{Split}    if (Binding::generated::GetBit(bits[{BITPOS}], {FIELDINDEX})) {STORE}{BINDTYPE}().Read(stream){END};
{Split}    if (Binding::generated::GetBit(bits[{BITPOS}], {FIELDINDEX})) {
        {BINDTYPE} bind;
        {STORE}{DICTIONARY}<{KEYTYPE}, {VALUETYPE}>().Read(stream, bind){END};
    }
{Split}    return value;
}

inline void {TYPENAME}Bind::WriteValue(const platform::Boxed& value, Net::System::Segment& stream) {
    Write(value.Get<{TYPE}>(), stream);
}

inline platform::Boxed {TYPENAME}Bind::ReadValue(Net::System::Segment& stream) {
    return platform::Boxed::From(Read(stream));
}

}  // namespace Binding::{MODULE}
)";

// The array ({SEQUENCE} std::vector) and list ({SEQUENCE} platform::List) binders of a record type.
inline constexpr const char* kSequence = R"(
namespace Binding::{MODULE} {

inline void {TYPENAME}{SHAPE}Bind::Write(const {SEQUENCE}<{TYPE}>& value, Net::System::Segment& stream) {
    auto c = static_cast<int32_t>(value.size());
    stream.Write(c);
    if (c == 0) return;
    {TYPENAME}Bind bind;
    for (const auto& item : value) bind.Write(item, stream);
}

inline {SEQUENCE}<{TYPE}> {TYPENAME}{SHAPE}Bind::Read(Net::System::Segment& stream) {
    int32_t c = stream.ReadInt32();
    Binding::generated::CheckCount(stream, c, {SIZE});
    {SEQUENCE}<{TYPE}> value;
    if (c == 0) return value;
    value.reserve(static_cast<size_t>(c));
    {TYPENAME}Bind bind;
    for (int32_t i = 0; i < c; ++i) value.push_back(bind.Read(stream));
    return value;
}

inline void {TYPENAME}{SHAPE}Bind::WriteValue(const platform::Boxed& value, Net::System::Segment& stream) {
    Write(value.Get<{SEQUENCE}<{TYPE}>>(), stream);
}

inline platform::Boxed {TYPENAME}{SHAPE}Bind::ReadValue(Net::System::Segment& stream) {
    return platform::Boxed::From(Read(stream));
}

}  // namespace Binding::{MODULE}
)";

// The four signatures must stay identical to the definitions in kDictionary, or the generated code
// does not compile. The struct name is made from the key and value names alone, while {MAP} is the
// full map type, so two kinds of map over the same key and value would claim one name; Build
// raises DescriptionError when binder names collide.
inline constexpr const char* kDictionaryDeclaration = R"(
namespace Binding::{MODULE} {

// {REFERENCE}: the count, then per entry the key and the value's record.
struct Dictionary_{TKeyName}_{TValueName}_Bind final : Net::Serialize::ISerialize<{MAP}> {
    void Write(const {MAP}& value, Net::System::Segment& stream) override;
    {MAP} Read(Net::System::Segment& stream) override;
    void WriteValue(const platform::Boxed& value, Net::System::Segment& stream) override;
    platform::Boxed ReadValue(Net::System::Segment& stream) override;
};

}  // namespace Binding::{MODULE}
)";

// A map of two entries becomes the count 2, then key, value, key, value; an empty one is the count
// alone. Keys go straight to the stream because the parser accepts only type codes and
// enumerations as keys, while values go through their binder. Read takes a zero or negative count
// as an empty map and checks a positive one before the loop. Key and item are read in separate
// statements because the evaluation order of function arguments is unspecified, and the key comes
// first in the stream.
inline constexpr const char* kDictionary = R"(
namespace Binding::{MODULE} {

inline void Dictionary_{TKeyName}_{TValueName}_Bind::Write(const {MAP}& value, Net::System::Segment& stream) {
    int32_t c = Binding::generated::CountOf(value);
    stream.Write(c);
    if (c == 0) return;
    {BindTypeName} bind;
    Binding::generated::ForEachEntry(value, [&](const {TKey}& key, const {TValue}& item) {
        stream.Write(key);
        bind.Write(item, stream);
    });
}

inline {MAP} Dictionary_{TKeyName}_{TValueName}_Bind::Read(Net::System::Segment& stream) {
    int32_t c = stream.ReadInt32();
    {MAP} value;
    if (c <= 0) return value;
    Binding::generated::CheckCount(stream, c, 1);
    {BindTypeName} bind;
    for (int32_t i = 0; i < c; ++i) {
        {TKey} key = stream.{READ}();
        {TValue} item = bind.Read(stream);
        Binding::generated::AddEntry(value, key, std::move(item));
    }
    return value;
}

inline void Dictionary_{TKeyName}_{TValueName}_Bind::WriteValue(const platform::Boxed& value,
                                                                 Net::System::Segment& stream) {
    Write(value.Get<{MAP}>(), stream);
}

inline platform::Boxed Dictionary_{TKeyName}_{TValueName}_Bind::ReadValue(Net::System::Segment& stream) {
    return platform::Boxed::From(Read(stream));
}

}  // namespace Binding::{MODULE}
)";

inline constexpr const char* kTableHeader = R"(#pragma once

#include <cstdint>
#include <vector>

#include "framework/serialization/IBindingType.h"

namespace Binding::{MODULE} {

// The binder table of this description: add it with NetConvertFast2::AddBindingTable before Init. Its
// rows take the type indices after those of the tables of lower sorting order, in row order, so both
// peers must carry the same rows in the same order.
class BindingType final : public Net::Serialize::IBindingType {
public:
    BindingType();

    int32_t SortingOrder() const override { return 1; }
    const std::vector<Net::Serialize::BindRow>& BindTypes() const override { return bindTypes_; }

private:
    std::vector<Net::Serialize::BindRow> bindTypes_;
};

}  // namespace Binding::{MODULE}
)";

}  // namespace bindergen::templates
