// Segment's reads and writes by run-time type: one value, arrays, lists and collections of the
// primitive kinds, for the object serializer and the generic binders.

#include <fmt/format.h>

#include "framework/serialization/RecycledStorage.h"
#include "framework/serialization/Segment.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/TypeRegistry.h"

namespace Net::System {

namespace detail {

// The message says that the base class cannot serialize this class. Callers holding a null value
// pass an empty text, since there is no type or value to name.
void ThrowCannotSerialize(const std::string& text) {
    throw platform::Exception(fmt::format("错误!基类不能序列化这个类:{0}", text));
}

}  // namespace detail

namespace {

using platform::Boxed;
using platform::DateTime;
using platform::Decimal;
using platform::List;
using platform::TimeSpan;
using platform::TypeCode;
using platform::TypeInfo;

// Carries a list of types as a template argument and holds no data; AnyKind deduces the pack from
// it.
template <class... E>
struct KindList {};

// The element kinds in the order the collection dispatchers test them.
using ListKinds = KindList<uint8_t, int8_t, bool, int16_t, uint16_t, char16_t, int32_t, uint32_t, float,
                           int64_t, uint64_t, double, DateTime, Decimal, std::string, TimeSpan>;

// Calls visit.template operator()<E>() for each kind in turn until one returns true.
template <class... E, class Visit>
bool AnyKind(KindList<E...>, Visit&& visit) {
    // The fold over || stops at the first visit that returns true, so at most one kind handles a
    // value and the later ones are not tried.
    return (visit.template operator()<E>() || ...);
}

// Says that this is not a basic type and asks to contact the author. ReadGeneric raises it when
// the collection's element type matches no entry of ListKinds.
const char* kNotBaseType = "不是基础类型! 请联系作者解决!";

[[noreturn]] void ThrowIndexOutOfRange() {
    throw platform::IndexOutOfRangeException("Index was outside the bounds of the array.");
}

// The 32-bit number a boxed enumeration value travels as (see EnumNumber).
uint32_t BoxedEnumNumber(const TypeInfo* type, const Boxed& value) {
    // The result has to equal what EnumNumber gives for the same enumeration in typed code, or
    // boxed and typed writers would put different numbers in the stream. A change to one folding
    // belongs in both.
    auto bits = static_cast<uint64_t>(type->EnumToInt64(value));
    switch (type->EnumUnderlyingType()->Code()) {
        case TypeCode::SByte:
            // Goes through int8_t and int32_t to extend the sign: -1 becomes 0xFFFFFFFF.
            return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(bits)));
        case TypeCode::Byte:
            return static_cast<uint8_t>(bits);
        case TypeCode::Int16:
        case TypeCode::UInt16:
            // Both 16-bit types are zero-extended, the signed one too: -1 becomes 65535, unlike
            // the signed 8-bit case above.
            return static_cast<uint16_t>(bits);
        case TypeCode::Int64:
        case TypeCode::UInt64:
            // 0x0000000100000002 folds to 2 ^ 1 = 3. Different 64-bit values can fold to the same
            // number, so the folding cannot be undone from the number alone.
            return static_cast<uint32_t>(bits) ^ static_cast<uint32_t>(bits >> 32);
        default:
            return static_cast<uint32_t>(bits);
    }
}

}  // namespace

void Segment::WriteValue(const Boxed& value) {
    if (value.IsNull()) detail::ThrowCannotSerialize("");
    const TypeInfo* type = value.Type();
    // Enumerations are handled before the switch on type codes because they travel as one 32-bit
    // number whatever their underlying type; a byte-based one must not go out as a raw byte.
    if (type->IsEnum()) {
        Write(BoxedEnumNumber(type, value));
        return;
    }
    if (type->Kind() == platform::TypeKind::Primitive) {
        switch (type->Code()) {
            case TypeCode::Byte:
                Write(value.Ref<uint8_t>());
                return;
            case TypeCode::SByte:
                Write(value.Ref<int8_t>());
                return;
            case TypeCode::Boolean:
                Write(value.Ref<bool>());
                return;
            case TypeCode::Int16:
                Write(value.Ref<int16_t>());
                return;
            case TypeCode::UInt16:
                Write(value.Ref<uint16_t>());
                return;
            case TypeCode::Char:
                Write(value.Ref<char16_t>());
                return;
            case TypeCode::Int32:
                Write(value.Ref<int32_t>());
                return;
            case TypeCode::UInt32:
                Write(value.Ref<uint32_t>());
                return;
            case TypeCode::Single:
                Write(value.Ref<float>());
                return;
            case TypeCode::Int64:
                Write(value.Ref<int64_t>());
                return;
            case TypeCode::UInt64:
                Write(value.Ref<uint64_t>());
                return;
            case TypeCode::Double:
                Write(value.Ref<double>());
                return;
            case TypeCode::DateTime:
                Write(value.Ref<DateTime>());
                return;
            case TypeCode::Decimal:
                Write(value.Ref<Decimal>());
                return;
            case TypeCode::String:
                Write(value.Ref<std::string>());
                return;
            default:
                break;
        }
    }
    // Reached by types that are not primitive and by codes without a case, TimeSpan among them as
    // no case writes it. Nothing has been written by then, so the stream holds no partial value.
    detail::ThrowCannotSerialize(value.ToString());
}

Boxed Segment::ReadValue(const TypeInfo* type) {
    if (type == nullptr) throw platform::ArgumentNullException("type");
    // Mirrors the enumeration branch of WriteValue: the 32-bit number is read, not a value of the
    // underlying type, which would take a different form for a byte or 64-bit enumeration and
    // misplace everything after it.
    if (type->IsEnum()) return type->EnumFromInt64(ReadInt32());
    return ReadValue(type->Code());
}

namespace {
// A received built-in value, boxed in recycled storage: a stream of decoded messages then boxes its
// numbers and short strings without reaching the heap.
template <class T>
Boxed Recycled(T value) {
    // The type record and the storage both come from the same T, which keeps the box's declared
    // type in step with the object it holds.
    return Boxed::FromStorage(platform::RequireTypeOf<T>(), System::MakeRecycled<T>(std::move(value)));
}
}  // namespace

// WriteValue puts no type code in front of the value, so the caller has to know the kind. A code
// other than the written one misreads this value and can shift the start of the next.
Boxed Segment::ReadValue(TypeCode kind) {
    switch (kind) {
        case TypeCode::Boolean:
            return Recycled(ReadBoolean());
        case TypeCode::Char:
            return Recycled(ReadChar());
        case TypeCode::Int16:
            return Recycled(ReadInt16());
        case TypeCode::UInt16:
            return Recycled(ReadUInt16());
        case TypeCode::SByte:
            return Recycled(ReadSByte());
        case TypeCode::Byte:
            return Recycled(ReadByte());
        case TypeCode::Int32:
            return Recycled(ReadInt32());
        case TypeCode::UInt32:
            return Recycled(ReadUInt32());
        case TypeCode::Single:
            return Recycled(ReadFloat());
        case TypeCode::Int64:
            return Recycled(ReadInt64());
        case TypeCode::UInt64:
            return Recycled(ReadUInt64());
        case TypeCode::Double:
            return Recycled(ReadDouble());
        case TypeCode::Decimal:
            return Recycled(ReadDecimal());
        case TypeCode::DateTime:
            return Recycled(ReadDateTime());
        case TypeCode::String:
            return Recycled(ReadString());
        default:
            return Boxed();  // no kind: nothing read
    }
}

void Segment::WriteArray(const Boxed& value) {
    // A vector of enumerations matches no entry of ListKinds, so it ends in the error below;
    // WriteList is the one with a branch for enumeration elements.
    bool written = AnyKind(ListKinds{}, [&]<class E>() {
        if (!value.Is<std::vector<E>>()) return false;
        Write(value.Ref<std::vector<E>>());
        return true;
    });
    if (!written) detail::ThrowCannotSerialize(value.ToString());
}

Boxed Segment::ReadArray(const TypeInfo* elementType) {
    if (elementType == nullptr) throw platform::ArgumentNullException("elementType");
    TypeCode kind = elementType->Code();
    // These codes have no array form. They are refused here, before anything is read, so that the
    // error can carry the type's full name; the overload taking a code has only its number to
    // report.
    if (kind == TypeCode::Object || kind == TypeCode::Empty || kind == TypeCode::DBNull) {
        detail::ThrowCannotSerialize(elementType->FullName());
    }
    return ReadArray(kind);
}

// Each result is boxed as a std::vector of the element type, which ReadList relies on when it
// looks for the vector to convert. Unlike ReadValue, which returns an empty box for a code without
// a case, this raises an error.
Boxed Segment::ReadArray(TypeCode kind) {
    switch (kind) {
        case TypeCode::Boolean:
            return Boxed::From(ReadArrayOf<bool>());
        case TypeCode::Char:
            return Boxed::From(ReadArrayOf<char16_t>());
        case TypeCode::SByte:
            return Boxed::From(ReadArrayOf<int8_t>());
        case TypeCode::Byte:
            return Boxed::From(ReadArrayOf<uint8_t>());
        case TypeCode::Int16:
            return Boxed::From(ReadArrayOf<int16_t>());
        case TypeCode::UInt16:
            return Boxed::From(ReadArrayOf<uint16_t>());
        case TypeCode::Int32:
            return Boxed::From(ReadArrayOf<int32_t>());
        case TypeCode::UInt32:
            return Boxed::From(ReadArrayOf<uint32_t>());
        case TypeCode::Int64:
            return Boxed::From(ReadArrayOf<int64_t>());
        case TypeCode::UInt64:
            return Boxed::From(ReadArrayOf<uint64_t>());
        case TypeCode::Single:
            return Boxed::From(ReadArrayOf<float>());
        case TypeCode::Double:
            return Boxed::From(ReadArrayOf<double>());
        case TypeCode::Decimal:
            return Boxed::From(ReadArrayOf<Decimal>());
        case TypeCode::DateTime:
            return Boxed::From(ReadArrayOf<DateTime>());
        case TypeCode::String:
            return Boxed::From(ReadArrayOf<std::string>());
        default:
            break;
    }
    detail::ThrowCannotSerialize(fmt::format("TypeCode {0}", static_cast<int>(kind)));
}

void Segment::WriteList(const Boxed& value) {
    if (value.IsNull())
        throw platform::NullReferenceException("Object reference not set to an instance of an object.");
    const TypeInfo* type = value.Type();
    // A type without generic arguments is refused before any kind is tried, which also guarantees
    // that front() below has an element.
    if (type->GenericArguments().empty()) ThrowIndexOutOfRange();
    bool written = AnyKind(ListKinds{}, [&]<class E>() {
        if (!value.Is<List<E>>()) return false;
        Write(value.Ref<List<E>>());
        return true;
    });
    if (written) return;
    // ListKinds holds no enumerations, so a list of them gets here with nothing written yet.
    const TypeInfo* argument = type->GenericArguments().front();
    if (argument != nullptr && argument->IsEnum()) {
        const platform::ListOps* ops = type->AsList();
        // Checked before the count goes out, so a type without list operations leaves the stream
        // as it was.
        if (ops == nullptr) {
            throw platform::InvalidCastException(fmt::format(
                "Unable to cast object of type '{0}' to type 'System.Collections.IList'.", type->FullName()));
        }
        size_t count = ops->count(value);
        Write(static_cast<uint32_t>(count));
        // Count first, then one 32-bit number per element: the same layout the typed collection
        // writer produces for enumerations.
        for (size_t i = 0; i < count; ++i) Write(BoxedEnumNumber(argument, ops->get(value, i)));
        return;
    }
    detail::ThrowCannotSerialize(value.ToString());
}

Boxed Segment::ReadList(const TypeInfo* elementType) {
    if (elementType == nullptr) throw platform::ArgumentNullException("elementType");
    // Lists and arrays share one layout, a count followed by the elements, so the list is read as
    // an array and then converted.
    Boxed array = ReadArray(elementType);
    platform::TypeRegistry& registry = platform::TypeRegistry::Instance();
    const TypeInfo* definition = registry.FindByName("System.Collections.Generic.List`1");
    if (elementType->IsEnum()) {
        // The branch below takes the numbers from a vector of int32_t, which ReadArray yields for
        // the Int32 code. Other underlying types raise here, after their elements have already
        // been read from the stream.
        if (elementType->EnumUnderlyingType()->Code() != TypeCode::Int32) {
            throw platform::InvalidCastException(fmt::format(
                "Unable to cast object of type '{0}' to type 'System.Int32[]'.", array.Type()->FullName()));
        }
        const TypeInfo* arguments[] = {elementType};
        // The enumeration is known only at run time, so List<E> cannot be named in C++; the
        // registry builds the closed list type and its operations add the elements.
        const TypeInfo* listType = registry.MakeGenericType(definition, arguments);
        Boxed list = listType->CreateInstance();
        const platform::ListOps* ops = listType->AsList();
        for (int32_t number : array.Ref<std::vector<int32_t>>())
            ops->add(list, elementType->EnumFromInt64(number));
        return list;
    }
    Boxed list;
    AnyKind(ListKinds{}, [&]<class E>() {
        if (!array.Is<std::vector<E>>()) return false;
        // The array is not used again, so its vector is moved into the list. Every vector type
        // ReadArray can return is in ListKinds, so one visit matches.
        list = Boxed::From(List<E>(std::move(array.Ref<std::vector<E>>())));
        return true;
    });
    return list;
}

void Segment::WriteGeneric(const Boxed& value) {
    // Unlike writing nothing, an unsupported value raises: a silent gap would misalign the stream.
    if (value.IsNull()) detail::ThrowCannotSerialize("");
    // Vectors and lists of a known kind go to the typed writer, which spares boxing each element
    // as the loop further down has to.
    bool written = AnyKind(ListKinds{}, [&]<class E>() {
        if (value.Is<std::vector<E>>()) {
            Write(value.Ref<std::vector<E>>());
            return true;
        }
        if (value.Is<List<E>>()) {
            Write(value.Ref<List<E>>());
            return true;
        }
        return false;
    });
    if (written) return;
    // Another registered collection of a primitive kind, element by element.
    const TypeInfo* type = value.Type();
    const platform::ListOps* ops = type->AsList();
    const TypeInfo* element = type->ElementType() != nullptr ? type->ElementType() : type->ItemType();
    // Comparing type records also settles that every item can be written below. The null test
    // comes first because TypeOf can itself be null for a type that is not registered, and two
    // nulls would compare equal.
    bool primitive = element != nullptr && !element->IsEnum() &&
                     AnyKind(ListKinds{}, [&]<class E>() { return platform::TypeOf<E>() == element; });
    // Both conditions are settled before the count is written; raising later would leave a count
    // in the stream with no elements behind it.
    if (ops == nullptr || !primitive) detail::ThrowCannotSerialize(value.ToString());
    size_t count = ops->count(value);
    Write(static_cast<uint32_t>(count));
    for (size_t i = 0; i < count; ++i) {
        Boxed item = ops->get(value, i);
        // TimeSpan is in ListKinds and so passes the test above, but WriteValue has no case for it
        // and would raise after the count was written.
        if (element == platform::TypeOf<TimeSpan>()) {
            Write(item.Ref<TimeSpan>());
        } else {
            WriteValue(item);
        }
    }
}

Boxed Segment::ReadGeneric(const TypeInfo* collectionType) {
    if (collectionType == nullptr) throw platform::ArgumentNullException("collectionType");
    // The count is consumed before the collection type is examined, so the cursor has already
    // moved when one of the errors below is raised.
    int32_t count = ReadInt32();
    Boxed collection = collectionType->CreateInstance();
    const platform::ListOps* ops = collectionType->AsList();
    if (ops == nullptr || ops->add == nullptr) {
        throw platform::InvalidCastException(fmt::format(
            "Unable to cast object of type '{0}' to type 'System.Collections.Generic.ICollection`1'.",
            collectionType->FullName()));
    }
    const TypeInfo* element =
        collectionType->ElementType() != nullptr ? collectionType->ElementType() : collectionType->ItemType();
    bool filled = AnyKind(ListKinds{}, [&]<class E>() {
        if (element == nullptr || platform::TypeOf<E>() != element) return false;
        // Returning true marks the kind as found, so a count of 0 or -1 gives back the new
        // collection without reading an element, instead of the error for an unsupported type.
        if (count <= 0) return true;  // counts of 2^31 and more arrive negative: nothing to add
        // The count comes from the stream, so it is checked against the element's wire form before
        // any room is reserved for it.
        CheckElementCount(count, FormOf<E>());
        if (collection.Is<List<E>>()) {
            List<E>& items = collection.Ref<List<E>>();
            // Reserves at most 64 KB of elements up front, 8192 for an 8-byte kind; a longer list
            // grows as its elements are read.
            detail::ReserveAhead(items, count);
            for (int32_t i = 0; i < count; ++i) items.push_back(ReadElement<E>());
        } else {
            // Other collection types are reachable only through their registered add operation,
            // which takes each element boxed.
            for (int32_t i = 0; i < count; ++i) ops->add(collection, Boxed::From(ReadElement<E>()));
        }
        return true;
    });
    // Enumeration elements end here too, as does a type that reports no element type, even when
    // the count is 0.
    if (!filled) throw platform::Exception(kNotBaseType);
    return collection;
}

}  // namespace Net::System
