#pragma once

// One body for the Segment and Segment2 targets: every read of the value encoding, chosen by an
// operation byte taken from the same stream, until the bytes run out or a read refuses them.

#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

#include "framework/client/core/ShareTypes.h"
#include "framework/serialization/NetConvertBinary.h"
#include "framework/serialization/Segment.h"
#include "fuzz/FuzzSupport.h"
#include "platform/runtime/TypeRegistry.h"

namespace Fuzz {

// The registered types the reads by run-time type accept: element types (primitive kinds and
// enumerations) and collection types with a parameterless constructor (lists, sets, ...), in
// registration order. Arrays are not collection types here: the caller names an array's element type.
struct ReadableTypes {
    std::vector<const platform::TypeInfo*> elements;
    std::vector<const platform::TypeInfo*> collections;

    static const ReadableTypes& Get() {
        static const ReadableTypes types = [] {
            Net::Share::RegisterShareTypes();
            Net::Serialize::NetConvertBinary::Init();
            ReadableTypes found;
            for (const platform::TypeInfo* type : platform::TypeRegistry::Instance().Types()) {
                const platform::TypeKind kind = type->Kind();
                if (kind == platform::TypeKind::Primitive || kind == platform::TypeKind::Enum)
                    found.elements.push_back(type);
                else if (kind != platform::TypeKind::Array && type->AsList() != nullptr)
                    found.collections.push_back(type);
            }
            return found;
        }();
        return types;
    }
};

// One read chosen by `op`. The typed reads raise on bad bytes as documented; the run-time-typed reads
// also refuse a type they cannot read (InvalidCast, NotSupported).
inline void ReadOne(Net::System::Segment& segment, uint8_t op) {
    const auto& types = ReadableTypes::Get();
    switch (op % 48) {
        case 0:
            segment.ReadByte();
            break;
        case 1:
            segment.ReadBoolean();
            break;
        case 2:
            segment.ReadUInt16();
            break;
        case 3:
            segment.ReadUInt32();
            break;
        case 4:
            segment.ReadUInt64();
            break;
        case 5:
            segment.ReadDateTime();
            break;
        case 6:
            segment.ReadTimeSpan();
            break;
        case 7:
            segment.ReadDecimal();
            break;
        case 8:
            segment.ReadString();
            break;
        case 9:
            segment.Read(static_cast<int32_t>(segment.ReadUInt16()));
            break;
        case 10:
            segment.ReadByteArray();
            break;
        case 11:
            segment.ReadBooleanArray();
            break;
        case 12:
            segment.ReadInt16Array();
            break;
        case 13:
            segment.ReadCharArray();
            break;
        case 14:
            segment.ReadInt32Array();
            break;
        case 15:
            segment.ReadFloatArray();
            break;
        case 16:
            segment.ReadInt64Array();
            break;
        case 17:
            segment.ReadDoubleArray();
            break;
        case 18:
            segment.ReadDateTimeArray();
            break;
        case 19:
            segment.ReadTimeSpanArray();
            break;
        case 20:
            segment.ReadDecimalArray();
            break;
        case 21:
            segment.ReadStringArray();
            break;
        case 22:
            segment.ReadByteList();
            break;
        case 23:
            segment.ReadInt32List();
            break;
        case 24:
            segment.ReadStringList();
            break;
        case 25:
            segment.ReadInt32Generic<std::set<int32_t>>();
            break;
        case 26:
            segment.ReadStringGeneric<std::set<std::string>>();
            break;
        case 27:
            segment.ReadByteGeneric<std::set<uint8_t>>();
            break;
        case 28:
            segment.ReadDecimalGeneric<std::vector<platform::Decimal>>();
            break;
        case 29:
            segment.ReadValue(static_cast<platform::TypeCode>(segment.ReadByte() % 19));
            break;
        case 30:
            segment.ReadArray(static_cast<platform::TypeCode>(segment.ReadByte() % 19));
            break;
        case 31:
            segment.ReadInt32Array();
            break;
        default: {
            const uint16_t pick = segment.ReadUInt16();
            if (op % 4 == 3) {
                if (!types.collections.empty())
                    segment.ReadGeneric(types.collections[pick % types.collections.size()]);
                break;
            }
            const platform::TypeInfo* type = types.elements[pick % types.elements.size()];
            switch (op % 4) {
                case 0:
                    segment.ReadValue(type);
                    break;
                case 1:
                    segment.ReadArray(type);
                    break;
                default:
                    segment.ReadList(type);
                    break;
            }
            break;
        }
    }
}

// A segment of class S over the payload (exact size, or in a receive-sized array when the first
// control bit says so), read until the end.
template <class S>
void ReadSegment(const uint8_t* data, size_t size) {
    Input input(data, size);
    const bool large = (input.Byte() & 1) != 0;
    // General: the "cannot serialize this class" error of a kind the run-time-typed reads do not take.
    Run({platform::ExceptionKind::General, platform::ExceptionKind::IndexOutOfRange,
         platform::ExceptionKind::Overflow, platform::ExceptionKind::ArgumentOutOfRange,
         platform::ExceptionKind::InvalidCast, platform::ExceptionKind::NotSupported,
         platform::ExceptionKind::Argument, platform::ExceptionKind::InvalidData},
        [&] {
            const Payload payload(input, large);
            const int32_t count = payload.Count();
            S segment(payload.Array(), 0, count, false);
            while (segment.Position() < count) ReadOne(segment, segment.ReadByte());
        });
}

}  // namespace Fuzz
