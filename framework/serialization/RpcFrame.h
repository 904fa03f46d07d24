#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/base/logging/NDebug.h"
#include "framework/serialization/BufferPool.h"
#include "framework/serialization/ByteArray.h"
#include "framework/serialization/GrowingWrite.h"
#include "framework/serialization/Segment.h"
#include "framework/serialization/share/FuncData.h"
#include "platform/runtime/Boxed.h"
#include "platform/runtime/DBNull.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/TypeRegistry.h"

namespace Net::Serialize {

// The head every RPC frame form shares: a flags byte (0x01: a method name follows in the string form;
// 0x02: a method number follows in the 16-bit count-prefixed form), then those fields; the parameters
// fill the rest of the record, with no count of their own. Used by the frame writers and readers of
// NetConvert, NetConvertBinary, NetConvertFast and NetConvertFast2. Pure functions over a caller's segment;
// any thread.
class RpcFrame {
public:
    RpcFrame() = delete;

    static constexpr uint8_t HasName = 0x01;
    static constexpr uint8_t HasNumber = 0x02;
    // Parameter slots a reader reserves when a frame has any.
    static constexpr size_t kTypicalParameters = 8;

    // Flags, name (when not empty) and number (when not 0) at the cursor.
    static void WriteHead(System::Segment& segment, std::string_view func, uint16_t methodHash) {
        uint8_t flags = 0;
        if (!func.empty()) flags |= HasName;
        if (methodHash != 0) flags |= HasNumber;
        segment.WriteByte(flags);
        if (!func.empty()) segment.Write(func);
        if (methodHash != 0) segment.Write(methodHash);
    }
    // The head at the cursor into result.name and result.hash (each as soon as it is read, so that a
    // reader that fails later still reports them). Flag bits other than the two above are ignored.
    static void ReadHead(System::Segment& segment, Share::FuncData& result);

    // Raises ArgumentException unless buffer[index, index + count) lies inside a non-null buffer.
    static void CheckRange(const System::ByteArray& buffer, int32_t index, int32_t count);
    // End of the record the segment lies over: Offset + Count.
    static int32_t End(const System::Segment& segment) { return segment.Offset() + segment.Count(); }
    // A parameter must end inside its record: one that ran on into the bytes after it (the next
    // record of a receive buffer) is a corrupt frame, reported as InvalidDataException.
    static void CheckInside(const System::Segment& segment, int32_t end) {
        if (segment.Position() > end) [[unlikely]]
            ThrowPastEnd(segment.Position() - end);
    }

    // Reads the parameters from the cursor to `end`: each one a type tag (readTag), resolved to a type
    // (resolve; null for an unknown tag, which stops the walk and makes the result false), then DBNull
    // as a null parameter or the value of any other type (readValue). Every read must stay inside the
    // record (CheckInside).
    template <class ReadTag, class Resolve, class ReadValue>
    static bool ReadParameters(System::Segment& segment, int32_t end, std::vector<platform::Boxed>& pars,
                               ReadTag readTag, Resolve resolve, ReadValue readValue) {
        const platform::TypeInfo* dbNull = platform::TypeOf<platform::DBNull>();
        // Room for a typical call's arguments at once, instead of growing one by one.
        if (segment.Position() < end && pars.capacity() < kTypicalParameters)
            pars.reserve(kTypicalParameters);
        while (segment.Position() < end) {
            auto tag = readTag(segment);
            CheckInside(segment, end);
            const platform::TypeInfo* type = resolve(tag);
            if (type == nullptr) return false;
            if (type == dbNull) {
                pars.emplace_back();
                continue;
            }
            pars.push_back(readValue(segment, type));
            CheckInside(segment, end);
        }
        return true;
    }

    // A whole frame in buffer[index, index + count): the head, then the parameters as ReadParameters
    // walks them. An unknown type tag sets `error`; any other failure is logged ("反序列化:" + its
    // text) and gives no parameters with `error` set.
    template <class ReadTag, class Resolve, class ReadValue>
    static Share::FuncData ReadFrame(const System::ByteArray& buffer, int32_t index, int32_t count,
                                     ReadTag readTag, Resolve resolve, ReadValue readValue) {
        Share::FuncData result;
        result.pars = TakeSpareParameters();
        try {
            CheckRange(buffer, index, count);
            System::Segment segment(buffer, index, count, false);
            ReadHead(segment, result);
            const int32_t end = End(segment);
            CheckInside(segment, end);
            if (!ReadParameters(segment, end, result.pars, readTag, resolve, readValue)) result.error = true;
        } catch (const std::exception& error) {
            Event::NDebug::LogError("反序列化:" + platform::FullTextOf(error));
            result.pars.clear();
            result.error = true;
        }
        return result;
    }

    // The bytes from Offset up to the cursor in an array of their own (a recycled one when free).
    static System::ByteArray Written(const System::Segment& segment);

    // A reader fills the calling thread's spare parameter list (empty, with the capacity of an earlier
    // frame's list) instead of a new one; whoever is done with a read frame's list may give it back with
    // KeepSpareParameters, which empties it and keeps it when it is larger than the spare one and holds at
    // most kMaxSpareParameters slots.
    static constexpr size_t kMaxSpareParameters = 64;
    static std::vector<platform::Boxed> TakeSpareParameters() noexcept;
    static void KeepSpareParameters(std::vector<platform::Boxed>&& pars) noexcept;
    // "[{0}]" per parameter ({0}: its text form), "[null]" for a null one: the parameter list of the
    // writers' error lines.
    static std::string ParameterText(const std::vector<platform::Boxed>& pars);

    [[noreturn]] static void ThrowPastEnd(int32_t bytes);

    // A pool segment of the default size, handed back on every way out of a frame writer.
    class Loan {
    public:
        Loan() : segment_(System::BufferPool::Take()) {}
        ~Loan() {
            try {
                System::BufferPool::Push(segment_);
            } catch (...) {
                // Push refuses only a null handle, which Take never gives.
            }
        }
        Loan(const Loan&) = delete;
        Loan& operator=(const Loan&) = delete;
        System::Segment& operator*() const { return *segment_; }
        // Runs `write` from the segment's start, again on a larger segment while it runs past the end.
        template <class Writer>
        void Write(Writer&& write) {
            System::GrowingWrite::Run(segment_, [&](System::Segment& segment) {
                segment.SetPosition(segment.Offset());
                write(segment);
            });
        }

    private:
        System::SegmentPtr segment_;
    };
};

}  // namespace Net::Serialize
