#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "framework/serialization/ByteArray.h"
#include "framework/serialization/RpcFrame.h"
#include "framework/serialization/Segment.h"
#include "framework/serialization/SegmentKinds.h"

namespace Net::Serialize {

// The argument types a typed call carries: the built-in value kinds, which every frame form writes as
// one whole value. Anything else (records, collections, enumerations, null) goes through the boxed
// RPCModel / FuncData path.
template <class T>
concept TypedArgument = System::IsSegmentKind<T> && !std::is_same_v<T, platform::TimeSpan>;

// The head of a call read by a typed reader; `name` keeps its storage from one call to the next.
struct CallHead {
    std::string name;
    uint16_t number = 0;
};

// Calls whose argument types are known at compile time, written straight from the caller's values
// into a segment and read straight back into the caller's variables: no boxes, no parameter list, no
// allocation once a reused segment and record are warm. The bytes are exactly those of the boxed
// writers for the same call:
//   - the type-name frame (NetConvert::Serialize without flag bytes): head, then per argument the
//     string form of its type's full name, the presence byte 01 and the value;
//   - the binder frame (NetConvertFast2::SerializeModel): head, then per argument its type index and
//     the value.
// Type names and indices are looked up once per argument type and kept; the readers compare the
// frame's tags with them in place, without resolving anything.
//
// A reader returns false when the frame is not exactly this call shape (another argument type or
// count, a null argument, a tag spelled another way) or does not decode; it logs nothing, and the
// caller reads the same bytes with the boxed reader, which accepts every shape and reports bad bytes.
// After false the variables hold unspecified valid values. Stateless; any thread, each on its own
// segment.
class TypedFrame {
public:
    TypedFrame() = delete;

    // The frame at the segment's Position (number 0: none; func empty: none). Raises what the segment
    // raises (a text longer than the string form holds, no room left); Position then goes back to
    // where it was, so whatever the caller wrote before stays.
    template <TypedArgument... A>
    static void WriteTypeName(System::Segment& segment, std::string_view func, uint16_t number,
                              const A&... args) {
        WriteFrame(
            segment, func, number, [&segment](const auto& arg) { WriteNamed(segment, arg); }, args...);
    }
    template <TypedArgument... A>
    static void WriteBinder(System::Segment& segment, std::string_view func, uint16_t number,
                            const A&... args) {
        WriteFrame(
            segment, func, number, [&segment](const auto& arg) { WriteIndexed(segment, arg); }, args...);
    }

    // Reads the frame from Position to Offset + Count into head and args.
    template <TypedArgument... A>
    static bool ReadTypeName(System::Segment& segment, CallHead& head, A&... args) {
        std::string replaced;  // holds a tag only when it is not well-formed UTF-8
        return ReadFrame(
            segment, head,
            [&](System::Segment& s, int32_t end, auto& arg) { return ReadNamed(s, end, replaced, arg); },
            args...);
    }
    template <TypedArgument... A>
    static bool ReadBinder(System::Segment& segment, CallHead& head, A&... args) {
        return ReadFrame(
            segment, head,
            [](System::Segment& s, int32_t end, auto& arg) { return ReadIndexed(s, end, arg); }, args...);
    }
    // The type-name frame in buffer[index, index + count); false also for a range outside the buffer.
    template <TypedArgument... A>
    static bool ReadTypeName(const System::ByteArray& buffer, int32_t index, int32_t count, CallHead& head,
                             A&... args) {
        if (!InsideBuffer(buffer, index, count)) return false;
        System::Segment segment(buffer, index, count, false);
        return ReadTypeName(segment, head, args...);
    }

    // The tags of T, computed on first use: its full type name, the string form the type-name frame
    // writes it in, and its binder index (the built-in kinds hold the same indices in every registry).
    template <TypedArgument T>
    static std::string_view NameOf() {
        return NameTagOf<T>().name;
    }
    template <TypedArgument T>
    static uint16_t BinderIndexOf() {
        static const uint16_t index = BinderIndex(platform::RequireTypeOf<T>());
        return index;
    }

private:
    struct NameTag {
        std::string name;
        // 02, the 16-bit length and the name's bytes.
        std::vector<uint8_t> wire;
    };
    static NameTag MakeNameTag(const platform::TypeInfo* type);
    static uint16_t BinderIndex(const platform::TypeInfo* type);
    static bool InsideBuffer(const System::ByteArray& buffer, int32_t index, int32_t count);
    // Reads the head into `head`, reusing its name's storage.
    static void ReadHead(System::Segment& segment, CallHead& head) {
        const uint8_t flags = segment.ReadByte();
        head.name.clear();
        head.number = 0;
        if ((flags & RpcFrame::HasName) != 0) segment.ReadString(head.name);
        if ((flags & RpcFrame::HasNumber) != 0) head.number = segment.ReadUInt16();
    }

    template <TypedArgument T>
    static const NameTag& NameTagOf() {
        static const NameTag tag = MakeNameTag(platform::RequireTypeOf<T>());
        return tag;
    }

    template <class WriteArgument, class... A>
    static void WriteFrame(System::Segment& segment, std::string_view func, uint16_t number,
                           [[maybe_unused]] WriteArgument writeArgument, const A&... args) {
        const int32_t entry = segment.Position();
        try {
            RpcFrame::WriteHead(segment, func, number);
            (writeArgument(args), ...);
        } catch (...) {
            segment.SetPosition(entry);
            throw;
        }
    }

    template <class ReadArgument, class... A>
    static bool ReadFrame(System::Segment& segment, CallHead& head,
                          [[maybe_unused]] ReadArgument readArgument, A&... args) {
        try {
            const int32_t end = RpcFrame::End(segment);
            ReadHead(segment, head);
            RpcFrame::CheckInside(segment, end);
            // Every argument in turn, and nothing after the last.
            return (readArgument(segment, end, args) && ...) && segment.Position() == end;
        } catch (const std::exception&) {
            return false;
        }
    }

    template <class T>
    static void WriteNamed(System::Segment& segment, const T& value) {
        const NameTag& tag = NameTagOf<T>();
        if (segment.Version() == System::SegmentVersion::Version1) {
            segment.Write(tag.wire.data(), static_cast<int32_t>(tag.wire.size()));
        } else {
            segment.Write(std::string_view(tag.name));  // a packed segment has its own string form
        }
        segment.WriteByte(1);  // the whole-value member is present
        segment.Write(value);
    }
    template <class T>
    static void WriteIndexed(System::Segment& segment, const T& value) {
        segment.Write(BinderIndexOf<T>());
        segment.Write(value);
    }

    template <class T>
    static bool ReadNamed(System::Segment& segment, int32_t end, std::string& replaced, T& value) {
        if (segment.Position() >= end) return false;
        if (segment.ReadStringView(replaced) != NameTagOf<T>().name) return false;
        RpcFrame::CheckInside(segment, end);
        // A clear presence bit stands for the type's default value.
        if ((segment.ReadByte() & 1) != 0) {
            ReadValue(segment, value);
        } else {
            value = T{};
        }
        RpcFrame::CheckInside(segment, end);
        return true;
    }
    template <class T>
    static bool ReadIndexed(System::Segment& segment, int32_t end, T& value) {
        if (segment.Position() >= end) return false;
        if (segment.ReadUInt16() != BinderIndexOf<T>()) return false;
        RpcFrame::CheckInside(segment, end);
        ReadValue(segment, value);
        RpcFrame::CheckInside(segment, end);
        return true;
    }
    template <class T>
    static void ReadValue(System::Segment& segment, T& value) {
        if constexpr (std::is_same_v<T, std::string>) {
            segment.ReadString(value);
        } else {
            value = segment.ReadElement<T>();
        }
    }
};

}  // namespace Net::Serialize
