// Object encoding of NetConvertBinary: presence bitmap, then each present member in its kind's form.

#include <fmt/format.h>

#include "framework/base/logging/NDebug.h"
#include "framework/serialization/BufferPool.h"
#include "framework/serialization/GrowingWrite.h"
#include "framework/serialization/NetConvertBinary.h"
#include "framework/serialization/RecordDepth.h"
#include "platform/runtime/Exceptions.h"

namespace Net::Serialize {

using platform::Boxed;
using platform::TypeInfo;
using System::Segment;

namespace {

// Encodes boxed objects into a Segment and rebuilds them, writing a bitmap with one bit per member
// and then the bytes of the members whose bit is set. The entry points start at depth 0;
// WriteObjectAt and ReadObjectAt walk the member list, while WriteMember and ReadMember choose a
// form from the member's flags and recurse for nested objects. Neither names nor lengths of
// members are written, so both sides must agree on the member order, the flags and the recordType
// setting. Bitmaps are reserved first and filled in afterwards, because a member's presence is
// known only once it has been handled.
int32_t BitmapSize(size_t count) {
    // Subtracting one before dividing keeps exact multiples of eight from costing an extra byte: 8
    // gives 7 / 8 + 1 = 1, while 9 gives 8 / 8 + 1 = 2. Zero is split off because count - 1 would
    // wrap around in size_t, and it still yields one byte.
    return count == 0 ? 1 : static_cast<int32_t>((count - 1) / 8 + 1);
}

void CheckDepth(int32_t depth) {
    RecordDepth::Check(depth);
}

void LogWriteError(const Boxed& obj, const std::exception& error) {
    Event::NDebug::LogError("序列化:" + obj.ToString() + "出错 详细信息:" + platform::FullTextOf(error));
}

[[noreturn]] void ThrowUnregistered(const TypeInfo* type) {
    throw platform::Exception(
        fmt::format("你没有标记此类[{0}]为可序列化! "
                    "请使用NetConvertBinary.AddNetworkType<T>()方法进行添加此类为可序列化类型!",
                    type->FullName()));
}

[[noreturn]] void ThrowNotList(const TypeInfo* type) {
    throw platform::InvalidCastException(fmt::format(
        "Unable to cast object of type '{0}' to type 'System.Collections.IList'.", type->FullName()));
}

[[noreturn]] void ThrowNotDictionary(const TypeInfo* type) {
    throw platform::InvalidCastException(fmt::format(
        "Unable to cast object of type '{0}' to type 'System.Collections.IDictionary'.", type->FullName()));
}

// A collection or dictionary count that the rest of the record cannot hold is damaged data.
void CheckCount(const Segment& segment, int64_t count, int64_t leastBytes, const char* what) {
    // Counts are written as uint32_t but read as int32_t, so a value with the top bit set arrives
    // here as a negative number.
    if (count < 0) throw platform::OverflowException("Arithmetic operation resulted in an overflow.");
    // leastBytes is the smallest size one counted item can have, so a count of 1000 with
    // leastBytes 2 stands for at least 2000 bytes. Checking this first stops a damaged count from
    // driving a long loop or a large allocation.
    if (!segment.CountFits(count, leastBytes)) {
        throw platform::InvalidDataException(
            fmt::format("The {0} count {1} exceeds the {2} bytes left in the record.", what, count,
                        segment.BytesLeftInRecord()));
    }
}

// Counts set bits among the first `count` positions and ignores the padding bits of the last byte.
// With count 3 and the byte 11111101, bits 0 and 2 are set and the result is 2.
size_t PresentCount(const std::vector<uint8_t>& bits, size_t count) {
    size_t present = 0;
    for (size_t k = 0; k < count; ++k) present += (bits[k / 8] >> (k % 8)) & 1u;
    return present;
}

// Reserves `size` zero bytes at the cursor for a bitmap filled in later.
int32_t ReserveBitmap(Segment& stream, int32_t size) {
    int32_t at = stream.Position();
    // Zero means absent, so a bit that is not set later already has the right meaning.
    for (int32_t i = 0; i < size; ++i) stream.WriteByte(0);
    return at;
}

// Writes by index instead of through the cursor, so the position stays behind the last member,
// where the next value has to go. `at` must be the position that ReserveBitmap returned for a
// bitmap of the same size.
void StoreBitmap(Segment& stream, int32_t at, const std::vector<uint8_t>& bits) {
    for (size_t i = 0; i < bits.size(); ++i) stream[at + static_cast<int32_t>(i)] = bits[i];
}

void SetPresent(std::vector<uint8_t>& bits, size_t index) {
    // Bits are numbered from the lowest one in each byte: index 10 lands in byte 1 with the mask 1
    // << 2 = 4. IsPresent and PresentCount rely on the same numbering.
    bits[index / 8] = static_cast<uint8_t>(bits[index / 8] | (1u << (index % 8)));
}

// There is no range check, so index must be below the count the bitmap was sized for.
bool IsPresent(const std::vector<uint8_t>& bits, size_t index) {
    return (bits[index / 8] & (1u << (index % 8))) != 0;
}

// A one-argument generic that is not a list (a set, a queue) travels as a list of its elements.
Boxed AsWritableList(const Boxed& value, const TypeInfo* itemType) {
    const TypeInfo* type = value.Type();
    // Lists and arrays are handed back as they are, without a copy of their elements.
    if (type->Kind() == platform::TypeKind::List || type->IsArray()) return value;
    const platform::ListOps* ops = type->AsList();
    if (ops == nullptr || itemType == nullptr) ThrowNotList(type);
    platform::TypeRegistry& registry = platform::TypeRegistry::Instance();
    const TypeInfo* arguments[] = {itemType};
    const TypeInfo* listType =
        registry.MakeGenericType(registry.FindByName("System.Collections.Generic.List`1"), arguments);
    // The list is made as List<itemType>, from the declared element type, so an empty set still
    // gives a properly typed list. Elements are then added in the order in which ops->get yields
    // them.
    Boxed list = listType->CreateInstance();
    const platform::ListOps* listOps = listType->AsList();
    size_t count = ops->count(value);
    for (size_t i = 0; i < count; ++i) listOps->add(list, ops->get(value, i));
    return list;
}

// A collection of simple elements in the collection form.
void WriteSimpleCollection(Segment& stream, const Boxed& value, bool isArray, const TypeInfo* itemType) {
    if (isArray) {
        stream.WriteArray(value);
    } else {
        stream.WriteList(AsWritableList(value, itemType));
    }
}

// isArray must come from the same declared type that the writer used, because nothing in the bytes
// tells the two forms apart for this function.
Boxed ReadSimpleCollection(Segment& segment, bool isArray, const TypeInfo* itemType) {
    return isArray ? segment.ReadArray(itemType) : segment.ReadList(itemType);
}

}  // namespace

// ---- Entry points
// -------------------------------------------------------------------------------------------

void NetConvertBinary::SerializeObject(Segment& stream, const Boxed& obj, bool recordType, bool ignore) {
    // Writes at the current position and reports failures through the log instead of throwing. A
    // null object and a failed one both leave the position at `start`, so a caller can't tell them
    // apart from the segment alone.
    const int32_t start = stream.Position();
    try {
        if (!obj.IsNull()) WriteObjectAt(stream, obj.Type(), obj, recordType, ignore, 0);
    } catch (const std::exception& error) {
        LogWriteError(obj, error);
        stream.SetPosition(start);  // a cut value would read back as another one
    }
    stream.SetCount(stream.Position());
}

System::SegmentPtr NetConvertBinary::SerializeObject(const Boxed& obj, bool recordType, bool ignore) {
    System::SegmentPtr segment = System::BufferPool::Take();
    try {
        System::GrowingWrite::Run(segment, [&](Segment& stream) {
            // Starting from 0 inside the lambda means that, if it is run again, the new attempt
            // overwrites the partial bytes of the previous one.
            stream.SetPosition(0);
            if (!obj.IsNull()) WriteObjectAt(stream, obj.Type(), obj, recordType, ignore, 0);
        });
    } catch (const std::exception& error) {
        LogWriteError(obj, error);
        // After a failure the segment is still returned, with a count of 0 rather than half an
        // object.
        segment->SetPosition(0);
    }
    segment->SetCount(segment->Position());
    // Rewound so that the caller can read the bytes straight away; Serialize below leaves its
    // segment positioned at the end.
    segment->SetPosition(0);
    return segment;
}

System::SegmentPtr NetConvertBinary::Serialize(const Boxed& obj, bool recordType, bool ignore) {
    // A null object has no type to index, so the result is a null pointer and no segment is taken
    // from the pool.
    if (obj.IsNull()) return nullptr;
    System::SegmentPtr segment = System::BufferPool::Take();
    try {
        System::GrowingWrite::Run(segment, [&](Segment& stream) {
            stream.SetPosition(0);
            // The type index goes ahead of the object because Deserialize has to know the type
            // before it can interpret the member bitmap.
            stream.Write(TypeToIndex(obj.Type()));
            WriteObjectAt(stream, obj.Type(), obj, recordType, ignore, 0);
        });
    } catch (const std::exception& error) {
        LogWriteError(obj, error);
        segment->SetPosition(0);
    }
    segment->SetCount(segment->Position());
    return segment;
}

void NetConvertBinary::WriteObject(Segment& segment, const TypeInfo* type, const Boxed& target,
                                   bool recordType, bool ignore) {
    WriteObjectAt(segment, type, target, recordType, ignore, 0);
}

Boxed NetConvertBinary::DeserializeObject(Segment& segment, const TypeInfo* type, bool isPush,
                                          bool recordType, bool ignore) {
    Boxed value = ReadObjectAt(segment, type, recordType, ignore, 0);
    // The value is complete before the segment goes back to the pool. After a call with isPush the
    // caller must not use the segment, since the pool may hand it out again.
    if (isPush) System::BufferPool::Push(segment);
    return value;
}

Boxed NetConvertBinary::Deserialize(Segment& segment, bool isPush, bool recordType, bool ignore) {
    Boxed value;
    // The end is Offset plus Count because Position is measured from the start of the buffer:
    // offset 100 and count 20 end at 120. With nothing left to read the result is a null Boxed.
    if (segment.Position() < segment.Offset() + segment.Count()) {
        const TypeInfo* type = IndexToType(segment.ReadUInt16());
        if (type == nullptr) return Boxed();
        value = ReadObjectAt(segment, type, recordType, ignore, 0);
    }
    if (isPush) System::BufferPool::Push(segment);
    return value;
}

Boxed NetConvertBinary::ReadObject(Segment& segment, const TypeInfo* type, bool recordType, bool ignore) {
    return ReadObjectAt(segment, type, recordType, ignore, 0);
}

void NetConvertBinary::WriteArray(Segment& stream, const Boxed& array, const TypeInfo* itemType,
                                  bool recordType, bool ignore) {
    WriteArrayAt(stream, array, itemType, recordType, ignore, 0);
}

void NetConvertBinary::ReadArray(Segment& segment, Boxed& array, const TypeInfo* itemType, bool recordType,
                                 bool ignore) {
    ReadArrayAt(segment, array, itemType, recordType, ignore, 0);
}

// ---- Encoder
// ------------------------------------------------------------------------------------------------

void NetConvertBinary::WriteObjectAt(Segment& segment, const TypeInfo* type, const Boxed& target,
                                     bool recordType, bool ignore, int32_t depth) {
    if (type == nullptr) throw platform::ArgumentNullException("type");
    // Checked on entry, before any bytes are written at this level; the recursive calls pass depth
    // + 1, so the value follows the nesting of objects.
    CheckDepth(depth);
    if (IsBuiltinValue(type)) {
        // The one whole-value member, present unless null: the bitmap byte is set once the value is
        // written, as the general path below stores it.
        const int32_t bitmapAt = segment.Position();
        segment.WriteByte(0);
        // A null value costs the single zero byte just written, and ReadObjectAt turns that into
        // the type's default.
        if (target.IsNull()) return;
        segment.WriteValue(target);
        segment[bitmapAt] = 1;
        return;
    }
    // The position of a member in this list is its bit number, and also the order of the member
    // bytes.
    MemberList members = GetMembers(type);
    std::vector<uint8_t> bits(static_cast<size_t>(BitmapSize(members->size())), 0);
    int32_t bitmapAt = ReserveBitmap(segment, static_cast<int32_t>(bits.size()));
    for (size_t i = 0; i < members->size(); ++i) {
        const Member& member = *(*members)[i];
        Boxed value = member.GetValue(target);
        if (value.IsNull()) continue;
        bool present = false;
        // WriteMember decides on presence, since a non-null value equal to its default is dropped
        // as well. If members 0 and 2 of three are written, the bitmap byte becomes 1 + 4 = 5.
        WriteMember(segment, member, value, recordType, ignore, depth, present);
        if (present) SetPresent(bits, i);
    }
    StoreBitmap(segment, bitmapAt, bits);
}

void NetConvertBinary::WriteMember(Segment& stream, const Member& member, const Boxed& value, bool recordType,
                                   bool ignore, int32_t depth, bool& present) {
    if (member.IsPrimitive) {
        // Zero values are left out; strings and built-in whole values have no zero value to compare.
        if (!member.defaultV.IsNull() && value.Equals(member.defaultV)) return;
        stream.WriteValue(value);
        present = true;
        return;
    }
    // A generic without a second type argument is treated as a collection; one with ItemType1 set
    // falls through to the dictionary form below.
    if (member.IsArray || (member.IsGenericType && member.ItemType1 == nullptr)) {
        if (member.ItemType == nullptr) ThrowNotList(member.Type);
        // An empty collection is marked present too, which keeps it distinct from a null one.
        present = true;
        if (member.IsPrimitive1) {
            WriteSimpleCollection(stream, value, member.IsArray, member.ItemType);
        } else {
            // Depth is passed on unchanged here because WriteArrayAt adds one for the elements
            // themselves.
            WriteArrayAt(stream, AsWritableList(value, member.ItemType), member.ItemType, recordType, ignore,
                         depth);
        }
        return;
    }
    if (member.IsGenericType) {
        // The operations come from the value's runtime type, whereas ReadMember takes them from
        // the declared type and creates the dictionary through those.
        const platform::DictionaryOps* ops = value.Type()->AsDictionary();
        if (ops == nullptr) ThrowNotDictionary(value.Type());
        present = true;
        if (!member.IsPrimitive1) throw platform::Exception("字典Key必须是基础类型！");
        const TypeInfo* valueType = member.ItemType1;
        bool valueIsCollection = valueType->IsArray() || valueType->IsConstructedGenericType();
        // The count goes first because entries carry no end mark; key and value then alternate
        // until that many pairs are written.
        stream.Write(static_cast<uint32_t>(ops->count(value)));
        ops->forEach(value, [&](const Boxed& key, const Boxed& item) {
            stream.WriteValue(key);
            // IsPrimitive2 covers two shapes, a simple value and a collection of simple elements;
            // valueIsCollection separates them. ReadMember makes the same split, so both branches
            // must change together.
            if (member.IsPrimitive2) {
                if (valueIsCollection) {
                    // Dictionary entries have no presence bit, so a null collection could not be
                    // represented and the write is abandoned.
                    if (item.IsNull()) throw platform::ArgumentNullException("value");
                    WriteSimpleCollection(stream, item, valueType->IsArray(), member.ItemTypes[0]);
                } else {
                    stream.WriteValue(item);
                }
                return;
            }
            if (item.IsNull()) throw platform::ArgumentNullException("value", "A dictionary value is null.");
            // The index of the runtime type precedes the object, so values of different derived
            // types can share one dictionary.
            if (recordType) stream.Write(TypeToIndex(item.Type()));
            WriteObjectAt(stream, recordType ? item.Type() : valueType, item, recordType, ignore, depth + 1);
        });
        return;
    }
    // A nested object.
    if (!ignore && !IsRegistered(member.Type)) ThrowUnregistered(member.Type);
    present = true;
    // With recordType the runtime type is recorded and its own member list is used. Without it the
    // object is encoded by the members of the declared type, so members that exist only in a
    // derived type are not written.
    if (recordType) stream.Write(TypeToIndex(value.Type()));
    WriteObjectAt(stream, recordType ? value.Type() : member.Type, value, recordType, ignore, depth + 1);
}

// Writes the element count, a presence bitmap, and then the present elements, each preceded by its
// type index when recordType is set. Nine elements, for example, need a bitmap of 2 bytes.
void NetConvertBinary::WriteArrayAt(Segment& stream, const Boxed& array, const TypeInfo* itemType,
                                    bool recordType, bool ignore, int32_t depth) {
    if (array.IsNull()) throw platform::ArgumentNullException("array");
    const platform::ListOps* ops = array.Type()->AsList();
    if (ops == nullptr) ThrowNotList(array.Type());
    size_t count = ops->count(array);
    stream.Write(static_cast<uint32_t>(count));
    // An empty collection ends after its count, with no bitmap, although BitmapSize(0) is 1.
    // ReadCollectionAt stops at the same place.
    if (count == 0) return;
    std::vector<uint8_t> bits(static_cast<size_t>(BitmapSize(count)), 0);
    int32_t bitmapAt = ReserveBitmap(stream, static_cast<int32_t>(bits.size()));
    for (size_t k = 0; k < count; ++k) {
        Boxed element = ops->get(array, k);
        // A null element leaves its bit clear and adds no bytes.
        if (element.IsNull()) continue;
        SetPresent(bits, k);
        if (recordType) stream.Write(TypeToIndex(element.Type()));
        WriteObjectAt(stream, recordType ? element.Type() : itemType, element, recordType, ignore, depth + 1);
    }
    StoreBitmap(stream, bitmapAt, bits);
}

// ---- Decoder
// ------------------------------------------------------------------------------------------------

Boxed NetConvertBinary::ReadObjectAt(Segment& segment, const TypeInfo* type, bool recordType, bool ignore,
                                     int32_t depth) {
    if (type == nullptr) throw platform::ArgumentNullException("type");
    CheckDepth(depth);
    if (IsBuiltinValue(type)) {
        // The one whole-value member: the value itself when its bit is set, else the type's default.
        if ((segment.ReadByte() & 1) != 0) return segment.ReadValue(type);
        // A string is given as an empty one here, so a null string written as a whole value comes
        // back empty rather than null.
        return type->Code() == platform::TypeCode::String ? Boxed::From(std::string())
                                                          : type->CreateInstance();
    }
    Boxed value;
    if (type->Code() == platform::TypeCode::String) {
        value = Boxed::From(std::string());
    } else if (!type->IsArray()) {
        // Members whose bit is clear keep whatever this new instance starts with, which is how
        // values left out by the writer are filled in.
        value = type->CreateInstance();
    }
    MemberList members = GetMembers(type);
    // The bitmap's length follows from the local member count. Going from 8 to 9 members changes
    // it from 1 byte to 2, so a peer with the old type would misread what follows.
    std::vector<uint8_t> bits = segment.Read(BitmapSize(members->size()));
    for (size_t i = 0; i < members->size(); ++i) {
        if (!IsPresent(bits, i)) continue;
        const Member& member = *(*members)[i];
        // A collection just read moves into its member rather than being copied there.
        member.TakeValue(value, ReadMember(segment, member, recordType, ignore, depth));
    }
    return value;
}

// Mirrors WriteMember branch by branch and is called only for members whose bit is set. Each
// branch must consume exactly the bytes its counterpart wrote, or the following members are read
// from the wrong place.
Boxed NetConvertBinary::ReadMember(Segment& segment, const Member& member, bool recordType, bool ignore,
                                   int32_t depth) {
    if (member.IsPrimitive) return segment.ReadValue(member.Type);
    if (member.IsArray || (member.IsGenericType && member.ItemType1 == nullptr)) {
        if (member.ItemType == nullptr) ThrowNotList(member.Type);
        if (member.IsPrimitive1) return ReadSimpleCollection(segment, member.IsArray, member.ItemType);
        return ReadCollectionAt(segment, member.Type, member.ItemType, recordType, ignore, depth);
    }
    if (member.IsGenericType) {
        const platform::DictionaryOps* ops = member.Type->AsDictionary();
        if (ops == nullptr) ThrowNotDictionary(member.Type);
        if (!member.IsPrimitive1) throw platform::Exception("字典Key必须是基础类型！");
        int32_t count = segment.ReadInt32();
        // An entry is its key and its value, a byte each at least.
        CheckCount(segment, count, 2, "dictionary");
        const TypeInfo* valueType = member.ItemType1;
        bool valueIsCollection = valueType->IsArray() || valueType->IsConstructedGenericType();
        Boxed map = ops->create();
        for (int32_t i = 0; i < count; ++i) {
            // The key comes before the value, in the order in which WriteMember stored them.
            Boxed key = segment.ReadValue(member.ItemType);
            Boxed item;
            if (member.IsPrimitive2) {
                item = valueIsCollection
                           ? ReadSimpleCollection(segment, valueType->IsArray(), member.ItemTypes[0])
                           : segment.ReadValue(valueType);
            } else {
                const TypeInfo* itemType = recordType ? IndexToType(segment.ReadUInt16()) : valueType;
                // An unknown index has to stop the read: without the type, the length of the value
                // is unknown and the next entry can't be found.
                if (itemType == nullptr) throw platform::ArgumentNullException("type");
                item = ReadObjectAt(segment, itemType, recordType, ignore, depth + 1);
            }
            ops->add(map, key, item);
        }
        return map;
    }
    // The same registration rule as on the write side, applied to the declared type before any of
    // the nested object's bytes are consumed.
    if (!ignore && !IsRegistered(member.Type)) ThrowUnregistered(member.Type);
    const TypeInfo* type = recordType ? IndexToType(segment.ReadUInt16()) : member.Type;
    if (type == nullptr) throw platform::ArgumentNullException("type");
    return ReadObjectAt(segment, type, recordType, ignore, depth + 1);
}

Boxed NetConvertBinary::ReadCollectionAt(Segment& segment, const TypeInfo* collectionType,
                                         const TypeInfo* itemType, bool recordType, bool ignore,
                                         int32_t depth) {
    const platform::ListOps* ops = collectionType->AsList();
    if (ops == nullptr) ThrowNotList(collectionType);
    int32_t count = segment.ReadInt32();
    if (count < 0) throw platform::OverflowException("Arithmetic operation resulted in an overflow.");
    // The writer stores no bitmap for an empty collection, so reading one here would consume bytes
    // of the next member.
    if (count == 0) return ops->create(0);
    // Each element needs its bit of the element bitmap.
    CheckCount(segment, BitmapSize(static_cast<size_t>(count)), 1, "collection");
    std::vector<uint8_t> bits = segment.Read(BitmapSize(static_cast<size_t>(count)));
    const size_t present = PresentCount(bits, static_cast<size_t>(count));
    // The writer leaves out only null elements, which a value type never is.
    if (itemType->IsValueType() && present != static_cast<size_t>(count)) {
        // For example, 5 value-type elements with 4 bits set are rejected, because the gap can't
        // come from a null.
        throw platform::InvalidDataException(
            fmt::format("{0} of {1} elements of the value type {2} are marked absent.", count - present,
                        count, itemType->FullName()));
    }
    // A present element is its member bitmap at least, after its type index when one is carried.
    const int64_t leastBytes = recordType ? 2 : BitmapSize(GetMembers(itemType)->size());
    // A second, tighter check once the present elements are known: 100 of them with 20 members
    // each need 3 bitmap bytes apiece, so at least 300 bytes must remain.
    CheckCount(segment, static_cast<int64_t>(present), leastBytes, "collection");
    // The elements are read before the collection is made, so its size is proven by the bytes.
    std::vector<Boxed> items;
    System::detail::ReserveAhead(items, count);
    for (size_t k = 0; k < static_cast<size_t>(count); ++k) {
        if (!IsPresent(bits, k)) {
            // An empty entry holds the place of an absent element, so later elements keep their
            // index.
            items.emplace_back();
            continue;
        }
        const TypeInfo* type = recordType ? IndexToType(segment.ReadUInt16()) : itemType;
        if (type == nullptr) throw platform::ArgumentNullException("type");
        items.push_back(ReadObjectAt(segment, type, recordType, ignore, depth + 1));
    }
    Boxed collection = ops->create(items.size());
    for (size_t k = 0; k < items.size(); ++k) {
        // Absent elements are skipped, leaving their slots as ops->create made them. The others
        // are moved, as `items` is not used afterwards.
        if (!items[k].IsNull()) ops->set(collection, k, std::move(items[k]));
    }
    return collection;
}

// Fills an array the caller has already made, in place. Its length stands in for the stored count,
// so with data from WriteArrayAt the count must already be consumed, the array must have that
// size, and the cursor must stand at the bitmap.
void NetConvertBinary::ReadArrayAt(Segment& segment, Boxed& array, const TypeInfo* itemType, bool recordType,
                                   bool ignore, int32_t depth) {
    if (array.IsNull()) throw platform::ArgumentNullException("array");
    const platform::ListOps* ops = array.Type()->AsList();
    if (ops == nullptr) ThrowNotList(array.Type());
    size_t count = ops->count(array);
    // Matches the writer, which adds no bitmap for zero elements.
    if (count == 0) return;
    std::vector<uint8_t> bits = segment.Read(BitmapSize(count));
    for (size_t k = 0; k < count; ++k) {
        // A clear bit leaves the slot untouched, so a reused array keeps its earlier content
        // there.
        if (!IsPresent(bits, k)) continue;
        const TypeInfo* type = recordType ? IndexToType(segment.ReadUInt16()) : itemType;
        if (type == nullptr) throw platform::ArgumentNullException("type");
        ops->set(array, k, ReadObjectAt(segment, type, recordType, ignore, depth + 1));
    }
}

}  // namespace Net::Serialize
