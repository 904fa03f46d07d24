/*
 * Converts between parsed JSON and boxed values by walking the runtime type descriptions. Reading
 * is driven by the requested type and writing by the type the boxed value carries; both recurse
 * through lists and the public members of records. Data that doesn't match its type raises
 * SerializationException, while a type with no JSON form raises NotSupportedException. A separate
 * one-time step registers JsonValue itself with the type registry.
 */
#include "framework/client/model/JsonValueMapper.h"

#include <cstdint>
#include <limits>
#include <mutex>
#include <string>

#include "framework/serialization/FrameworkTypes.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/TypeBuilder.h"
#include "platform/runtime/TypeRegistry.h"

namespace Net::Share {

namespace {

using nlohmann::json;
using platform::Boxed;
using platform::TypeCode;
using platform::TypeInfo;

// Marked noreturn so that functions ending in this call need no return value after it.
[[noreturn]] void DoesNotFit(const json& value, const TypeInfo* type) {
    throw platform::SerializationException("JSON value of kind " + std::string(value.type_name()) +
                                           " does not fit " + type->FullName());
}

// Accepts only JSON integers that fit T; nothing is rounded or wrapped. For a Byte, 255 passes,
// while 300, -1, 1.0 and true all end in DoesNotFit.
template <class T>
T ReadInteger(const json& value, const TypeInfo* type) {
    // The unsigned test must come first, because is_number_integer is also true for unsigned
    // numbers, and those above the int64_t range would not survive the signed read.
    if (value.is_number_unsigned()) {
        const auto number = value.get<uint64_t>();
        if (number <= static_cast<uint64_t>(std::numeric_limits<T>::max())) return static_cast<T>(number);
    } else if (value.is_number_integer()) {
        const auto number = value.get<int64_t>();
        if constexpr (std::is_signed_v<T>) {
            if (number >= std::numeric_limits<T>::min() && number <= std::numeric_limits<T>::max()) {
                return static_cast<T>(number);
            }
        } else if (number >= 0 && static_cast<uint64_t>(number) <= std::numeric_limits<T>::max()) {
            return static_cast<T>(number);
        }
    }
    DoesNotFit(value, type);
}

// The integer of an enumeration, range-checked against its underlying type.
int64_t ReadEnumInteger(const json& value, const TypeInfo* type) {
    switch (type->Code()) {
        case TypeCode::SByte:
            return ReadInteger<int8_t>(value, type);
        case TypeCode::Byte:
            return ReadInteger<uint8_t>(value, type);
        case TypeCode::Int16:
            return ReadInteger<int16_t>(value, type);
        case TypeCode::UInt16:
            return ReadInteger<uint16_t>(value, type);
        case TypeCode::Int32:
            return ReadInteger<int32_t>(value, type);
        case TypeCode::UInt32:
            return ReadInteger<uint32_t>(value, type);
        case TypeCode::Int64:
            return ReadInteger<int64_t>(value, type);
        case TypeCode::UInt64:
            // The cast keeps the 64 bits but not the sign: 18446744073709551615 is passed on as
            // -1.
            return static_cast<int64_t>(ReadInteger<uint64_t>(value, type));
        default:
            DoesNotFit(value, type);
    }
}

// The boxed value gets the exact C++ type of the type code, so an Int16 target yields an int16_t
// and not a wider integer.
Boxed ReadSimple(const json& value, const TypeInfo* type) {
    switch (type->Code()) {
        case TypeCode::Boolean:
            if (!value.is_boolean()) DoesNotFit(value, type);
            return Boxed::From(value.get<bool>());
        case TypeCode::SByte:
            return Boxed::From(ReadInteger<int8_t>(value, type));
        case TypeCode::Byte:
            return Boxed::From(ReadInteger<uint8_t>(value, type));
        case TypeCode::Int16:
            return Boxed::From(ReadInteger<int16_t>(value, type));
        case TypeCode::UInt16:
            return Boxed::From(ReadInteger<uint16_t>(value, type));
        case TypeCode::Int32:
            return Boxed::From(ReadInteger<int32_t>(value, type));
        case TypeCode::UInt32:
            return Boxed::From(ReadInteger<uint32_t>(value, type));
        case TypeCode::Int64:
            return Boxed::From(ReadInteger<int64_t>(value, type));
        case TypeCode::UInt64:
            return Boxed::From(ReadInteger<uint64_t>(value, type));
        case TypeCode::Single:
            // Any JSON number is accepted here, so a whole 3 becomes 3.0; a number written as a
            // string is refused.
            if (!value.is_number()) DoesNotFit(value, type);
            return Boxed::From(value.get<float>());
        case TypeCode::Double:
            if (!value.is_number()) DoesNotFit(value, type);
            return Boxed::From(value.get<double>());
        case TypeCode::String:
            if (!value.is_string()) DoesNotFit(value, type);
            return Boxed::From(value.get<std::string>());
        default:
            throw platform::NotSupportedException("no JSON form for " + type->FullName());
    }
}

// The Get type must match the type code in each case. SByte and Byte come out as numbers, not
// characters. JSON floats are stored as double, so a Single of 0.1 prints as 0.10000000149011612.
json WriteSimple(const Boxed& value, const TypeInfo* type) {
    switch (type->Code()) {
        case TypeCode::Boolean:
            return value.Get<bool>();
        case TypeCode::SByte:
            return value.Get<int8_t>();
        case TypeCode::Byte:
            return value.Get<uint8_t>();
        case TypeCode::Int16:
            return value.Get<int16_t>();
        case TypeCode::UInt16:
            return value.Get<uint16_t>();
        case TypeCode::Int32:
            return value.Get<int32_t>();
        case TypeCode::UInt32:
            return value.Get<uint32_t>();
        case TypeCode::Int64:
            return value.Get<int64_t>();
        case TypeCode::UInt64:
            return value.Get<uint64_t>();
        case TypeCode::Single:
            return value.Get<float>();
        case TypeCode::Double:
            return value.Get<double>();
        case TypeCode::String:
            return value.Get<std::string>();
        default:
            throw platform::NotSupportedException("no JSON form for " + type->FullName());
    }
}

bool IsRecord(const TypeInfo* type) {
    return type->Kind() == platform::TypeKind::Class || type->Kind() == platform::TypeKind::Struct;
}

Boxed Read(const json& value, const TypeInfo* type, int depth) {
    // The root is depth 0 and each list element or member adds one, so a value at kMaxDepth is
    // still read and the next level throws. This bounds the recursion on deeply nested input.
    if (depth > JsonValueMapper::kMaxDepth) {
        throw platform::SerializationException("JSON nesting deeper than " +
                                               std::to_string(JsonValueMapper::kMaxDepth));
    }
    // Handled before any kind of type: null gives a null box for a reference type such as a class,
    // but is an error for a value type.
    if (value.is_null()) {
        if (type->IsValueType()) DoesNotFit(value, type);
        return nullptr;
    }
    // The range check uses the underlying type, so an error message names that type and not the
    // enumeration. Member names given as strings are refused.
    if (type->IsEnum()) return type->EnumFromInt64(ReadEnumInteger(value, type->EnumUnderlyingType()));
    if (type->IsSimple()) return ReadSimple(value, type);
    if (const platform::ListOps* list = type->AsList()) {
        if (!value.is_array()) DoesNotFit(value, type);
        // The array is already parsed, so its size is what the text held, not a claimed count.
        Boxed result = list->create(value.size());
        for (size_t i = 0; i < value.size(); ++i)
            list->set(result, i, Read(value[i], type->ElementType(), depth + 1));
        return result;
    }
    // Reading needs a factory to make the instance. A record type without one can still be written
    // by ToJson, but here it falls through to the exception below.
    if (IsRecord(type) && type->HasFactory()) {
        if (!value.is_object()) DoesNotFit(value, type);
        Boxed result = type->CreateInstance();
        for (const platform::MemberInfo* member : type->Members()) {
            // Read-only members are skipped, although ToJson writes them, so they don't make the
            // round trip.
            if (!member->IsPublic() || !member->CanWrite()) continue;
            auto found = value.find(member->Name());
            // A missing key leaves the member as the factory made it, and unknown keys are
            // ignored. With members a and b, the object {"a":1,"c":2} sets a, leaves b alone and
            // drops c.
            if (found == value.end()) continue;
            member->SetValue(result, Read(*found, member->Type(), depth + 1));
        }
        return result;
    }
    throw platform::NotSupportedException("no JSON form for " + type->FullName());
}

}  // namespace

void RegisterJsonValueType() {
    static std::once_flag once;
    // Repeated or concurrent calls register once. If the body throws, the flag stays unset and the
    // next call tries again.
    std::call_once(once, [] {
        Serialize::RegisterFrameworkTypes();
        platform::ModuleInfo& module =
            platform::TypeRegistry::Instance().GetOrAddModule(Serialize::kFrameworkModule);
        platform::TypeBuilder<JsonValue>::Struct(module, "Net.Share.JsonValue")
            .TextForm([](const JsonValue& json) { return json.value.dump(); })
            .Done();
    });
}

json JsonValueMapper::ToJson(const Boxed& value) {
    // Must precede the type lookup, since the code below dereferences the type.
    if (value.IsNull()) return nullptr;
    const TypeInfo* type = value.Type();
    // Enumerations are written as numbers, the only form Read accepts for them.
    if (type->IsEnum()) return type->EnumToInt64(value);
    if (type->IsSimple()) return WriteSimple(value, type);
    if (const platform::ListOps* list = type->AsList()) {
        // Starting from an explicit array makes an empty list come out as [] and not null; the
        // record branch does the same with {}.
        json result = json::array();
        const size_t count = list->count(value);
        for (size_t i = 0; i < count; ++i) result.push_back(ToJson(list->get(value, i)));
        return result;
    }
    if (IsRecord(type)) {
        json result = json::object();
        for (const platform::MemberInfo* member : type->Members()) {
            if (member->IsPublic() && member->CanRead())
                result[member->Name()] = ToJson(member->GetValue(value));
        }
        return result;
    }
    throw platform::NotSupportedException("no JSON form for " + type->FullName());
}

Boxed JsonValueMapper::FromJson(const json& json, const TypeInfo* type) {
    return Read(json, type, 0);
}

}  // namespace Net::Share
