/*
 * Turns values into bytes and back by following a run-time member list: a block of presence bits,
 * then the bytes of the members whose bits are set. Sequences and dictionaries put a count in
 * front and hand each element or value to another binder, which may be a record binder again, so
 * the calls recurse along the object graph. The record bytes name neither members nor types, so
 * writer and reader must hold the same members in the same order.
 */
#include "framework/serialization/DynamicBind.h"

#include <fmt/format.h>

#include "framework/serialization/GeneratedBindSupport.h"
#include "platform/runtime/Exceptions.h"

namespace Net::Serialize {

namespace {

using platform::Boxed;
using platform::TypeInfo;

[[noreturn]] void ThrowNull() {
    throw platform::NullReferenceException("Object reference not set to an instance of an object.");
}

// Types are compared by TypeInfo pointer, so an instance of a derived class is refused where its
// base class is expected.
void RequireType(const Boxed& value, const TypeInfo* type) {
    if (value.IsNull()) ThrowNull();
    if (value.Type() != type) {
        throw platform::InvalidCastException(fmt::format("Unable to cast object of type '{0}' to type '{1}'.",
                                                         value.Type()->FullName(), type->FullName()));
    }
}

// A string counts its bytes. Whatever is neither a container nor a string counts as 1, so under
// NotEmpty it is present whenever it is not null.
size_t CountOf(const Boxed& value) {
    const TypeInfo* type = value.Type();
    if (const platform::DictionaryOps* map = type->AsDictionary()) return map->count(value);
    if (const platform::ListOps* list = type->AsList()) return list->count(value);
    if (value.Is<std::string>()) return value.Ref<std::string>().size();
    return 1;
}

// An absent member costs one clear bit and no bytes; after reading, it holds whatever
// CreateInstance gave it.
bool IsPresent(const DynamicMember& member, const Boxed& value) {
    switch (member.test) {
        case PresenceTest::Always:
            return true;
        case PresenceTest::NotDefault:
            return !value.Equals(member.member->Type()->DefaultValue());
        case PresenceTest::NotEmpty:
            return !value.IsNull() && CountOf(value) > 0;
        case PresenceTest::NotNull:
            return !value.IsNull();
    }
    return true;
}

}  // namespace

void DynamicRecordBind::WriteValue(const Boxed& value, System::Segment& stream) {
    RequireType(value, type_);
    Binding::generated::DepthScope depth;
    int32_t size = Size();
    int32_t pos = stream.Position();
    // Leaves a gap for the presence bytes, since they are complete only after the last member has
    // been tested. 10 members leave (10 - 1) / 8 + 1 = 2 bytes.
    stream.SetPosition(pos + size);
    std::vector<uint8_t> bits(static_cast<size_t>(size));
    for (size_t i = 0; i < members_.size(); ++i) {
        const DynamicMember& member = members_[i];
        Boxed item = member.member->GetValue(value);
        if (!IsPresent(member, item)) continue;
        // Bit positions count from 1 within a byte: the member at index 9 sets position 2 of byte
        // 1. ReadValue must use the same mapping.
        Binding::generated::SetBit(bits[i / 8], static_cast<int>(i % 8) + 1);
        member.bind->WriteValue(item, stream);
    }
    int32_t pos1 = stream.Position();
    stream.SetPosition(pos);
    stream.Write(bits.data(), size);
    // Back to the end of the members; otherwise the next write would land on top of them.
    stream.SetPosition(pos1);
}

Boxed DynamicRecordBind::ReadValue(System::Segment& stream) {
    Binding::generated::DepthScope depth;
    std::vector<uint8_t> bits = stream.Read(Size());
    Boxed value = type_->CreateInstance();
    for (size_t i = 0; i < members_.size(); ++i) {
        if (!Binding::generated::GetBit(bits[i / 8], static_cast<int>(i % 8) + 1)) continue;
        const DynamicMember& member = members_[i];
        member.member->SetValue(value, member.bind->ReadValue(stream));
    }
    return value;
}

void DynamicSequenceBind::WriteValue(const Boxed& value, System::Segment& stream) {
    RequireType(value, sequenceType_);
    const platform::ListOps* ops = sequenceType_->AsList();
    auto count = static_cast<int32_t>(ops->count(value));
    stream.Write(count);
    for (int32_t i = 0; i < count; ++i) element_->WriteValue(ops->get(value, static_cast<size_t>(i)), stream);
}

Boxed DynamicSequenceBind::ReadValue(System::Segment& stream) {
    int32_t count = stream.ReadInt32();
    // Even a record with no member present takes its presence bytes, so Size() is the least each
    // element needs. This runs before anything is created for count elements.
    Binding::generated::CheckCount(stream, count, element_->Size());
    const platform::ListOps* ops = sequenceType_->AsList();
    if (sequenceType_->IsArray()) {
        Boxed array = ops->create(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i)
            ops->set(array, static_cast<size_t>(i), element_->ReadValue(stream));
        return array;
    }
    Boxed list = sequenceType_->CreateInstance();
    for (int32_t i = 0; i < count; ++i) ops->add(list, element_->ReadValue(stream));
    return list;
}

void DynamicDictionaryBind::WriteValue(const Boxed& value, System::Segment& stream) {
    RequireType(value, mapType_);
    const platform::DictionaryOps* ops = mapType_->AsDictionary();
    stream.Write(static_cast<uint32_t>(ops->count(value)));
    // The segment writes the key itself, without a binder; only the value goes through one.
    ops->forEach(value, [&](const Boxed& key, const Boxed& item) {
        stream.WriteValue(key);
        valueBind_->WriteValue(item, stream);
    });
}

Boxed DynamicDictionaryBind::ReadValue(System::Segment& stream) {
    auto count = static_cast<int32_t>(stream.ReadUInt32());
    const platform::DictionaryOps* ops = mapType_->AsDictionary();
    Boxed map = ops->create();
    if (count <= 0) return map;
    Binding::generated::CheckCount(stream, count, 1);  // every entry takes its key's byte at least
    for (int32_t i = 0; i < count; ++i) {
        // The key is read in its own statement because C++ does not fix the order in which call
        // arguments are evaluated; inside the add call the value's bytes could be read first.
        Boxed key = stream.ReadValue(mapType_->KeyType());
        ops->add(map, key, valueBind_->ReadValue(stream));
    }
    return map;
}

}  // namespace Net::Serialize
