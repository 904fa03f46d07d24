#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "framework/serialization/ByteArray.h"
#include "framework/serialization/NetConvertBase.h"
#include "framework/serialization/NetConvertBinaryMember.h"
#include "framework/serialization/RecordDepth.h"
#include "framework/serialization/Segment.h"
#include "framework/serialization/share/FuncData.h"
#include "framework/serialization/share/RPCModel.h"
#include "platform/runtime/Boxed.h"
#include "platform/runtime/TypeRegistry.h"

namespace Net::Serialize {

// The framework's reflective serializer: a process-wide registry of 16-bit type indices (a type's
// index is its registration position; both peers register the same default table of 79 types at
// start), the member list of every type (which public fields and read-write properties are written,
// in which order), and the object encoding built on them: a presence bitmap, then each present member
// in the form of its kind, nested values recursively.
//
// The default table names the shared message model's `Net.Share.Operation`, `Net.Share.Operation[]`
// and `Net.Share.OperationList` (indices 76-78), which the client library registers with the runtime
// (Net::Share::RegisterShareTypes); the first use of this class raises InvalidOperationException until
// they are registered.
//
// Thread-safety: every operation may run on any thread; registry and member-list cache are guarded by
// one reader/writer lock (member lists are built on first use from whichever thread serializes). A
// segment is used by one thread at a time.
class NetConvertBinary : public NetConvertBase {
public:
    // Nesting deeper than this (a self-referential record, a cycle) is refused on writing and reading.
    static constexpr int32_t MaxDepth = RecordDepth::MaxDepth;
    // The writer counts members in 8 bits: a type with more members is refused when its list is built.
    static constexpr size_t MaxMembers = 255;
    // Size of the default type table.
    static constexpr uint16_t DefaultTypeCount = 79;

    // ---- Registry ---------------------------------------------------------------------------------------
    // Back to the default table: clears the registrations and filters, registers the 79 default types
    // (dropping every member list built so far) and makes NonSerialized the exclusion attribute.
    static bool Init();
    // Entries 0-78 of the default table (with a fresh member-list cache holding the built-in members).
    static void AddSerializeBaseType();
    // Registers a type at the next index without filters; a registered type is skipped silently.
    static void AddBaseType(const platform::TypeInfo* type);
    template <class T>
    static void AddBaseType() {
        AddBaseType(platform::RequireTypeOf<T>());
    }
    // Registers a type with its filters and builds its member list; a registered type raises
    // "已经添加{0}键，不需要添加了!". Empty lists mean no restriction / nothing ignored.
    static void AddSerializeType(const platform::TypeInfo* type, std::vector<std::string> onlyFields = {},
                                 std::vector<std::string> ignoreFields = {});
    template <class T>
    static void AddSerializeType(std::vector<std::string> onlyFields = {},
                                 std::vector<std::string> ignoreFields = {}) {
        AddSerializeType(platform::RequireTypeOf<T>(), std::move(onlyFields), std::move(ignoreFields));
    }
    // AddSerializeType for each type in order; the first duplicate stops with its error.
    static void AddNetworkType(std::span<const platform::TypeInfo* const> types);
    template <class T>
    static void AddNetworkType() {
        AddSerializeType<T>();
    }
    // Every public, non-nested, concrete, non-generic class or struct of the module that defines
    // `value`, in the module's order; registered ones are skipped; no filters, no member lists.
    static void AddNetworkTypeAssembly(const platform::TypeInfo* value);
    static void AddNetworkAssembly(std::span<const platform::ModuleInfo* const> modules);
    // Makes T (a registered attribute type) the exclusion attribute.
    template <class T>
    static void MakeNonSerializedAttribute() {
        MakeNonSerializedAttribute(platform::RequireTypeOf<T>());
    }
    static void MakeNonSerializedAttribute(const platform::TypeInfo* attribute);

    // The type at an index, or null.
    static const platform::TypeInfo* IndexToType(uint16_t typeIndex);
    // A type's index; an unregistered type raises KeyNotFoundException
    // "没有注册[{0}]类为序列化对象, 请使用NetConvertBinary.AddSerializeType<{1}>()进行注册类型!".
    static uint16_t TypeToIndex(const platform::TypeInfo* type);
    static bool IsRegistered(const platform::TypeInfo* type);
    // Number of registered types.
    static size_t TypeCount();

    // The member list of a type, built on first use and cached. An error while building (a type with
    // more than MaxMembers members) propagates and caches nothing.
    static MemberList GetMembers(const platform::TypeInfo* type);
    // Whether a member of this type is serialized at all.
    static bool CanSerialized(const platform::TypeInfo* type);
    // A descriptor for a member named `name` of type fpType: an FPMember when isClassField, else a
    // whole-value Member. `type` is not used.
    static std::shared_ptr<Member> GetFPMember(const platform::TypeInfo* type,
                                               const platform::TypeInfo* fpType, std::string name,
                                               bool isClassField);

    // ---- Object encoding (NetConvertBinaryEncoding.cpp) -----------------------------------------------
    // obj's encoding at the cursor with its run-time type's members (null writes nothing); Count is then
    // set to Position. Errors (a value that does not fit the caller's segment among them) are logged
    // ("序列化:...出错 详细信息:...") and the cursor goes back to where it was: nothing of the value stays.
    static void SerializeObject(System::Segment& stream, const platform::Boxed& obj, bool recordType,
                                bool ignore);
    // The same into a pool segment from its start, a larger one when the value needs it (never cut);
    // Count = bytes written (0 after a logged error), Position 0. The caller returns the segment to the
    // pool.
    static System::SegmentPtr SerializeObject(const platform::Boxed& obj, bool recordType, bool ignore);
    // A pool segment, large enough, holding obj's type index and then its encoding (Count = Position, 0
    // after a logged error); null for null.
    static System::SegmentPtr Serialize(const platform::Boxed& obj, bool recordType, bool ignore);
    // The encoder: target's encoding with type's member list; errors propagate.
    static void WriteObject(System::Segment& segment, const platform::TypeInfo* type,
                            const platform::Boxed& target, bool recordType, bool ignore);
    // One value of `type` at the cursor; with isPush the segment then goes back to the pool. Errors
    // propagate and the segment is not returned.
    static platform::Boxed DeserializeObject(System::Segment& segment, const platform::TypeInfo* type,
                                             bool isPush, bool recordType, bool ignore);
    template <class T>
    static T DeserializeObject(System::Segment& segment, bool isPush, bool recordType, bool ignore) {
        return As<T>(DeserializeObject(segment, platform::RequireTypeOf<T>(), isPush, recordType, ignore));
    }
    template <class T>
    static T DeserializeObject(System::Segment& segment, const platform::TypeInfo* type, bool isPush,
                               bool recordType, bool ignore) {
        return As<T>(DeserializeObject(segment, type, isPush, recordType, ignore));
    }
    // A value of T from buffer[index, index + count), read in place; the buffer stays the caller's.
    template <class T>
    static T DeserializeObject(const System::ByteArray& buffer, int32_t index, int32_t count, bool recordType,
                               bool ignore) {
        System::Segment segment(buffer, index, count, false);
        return DeserializeObject<T>(segment, false, recordType, ignore);
    }
    // A type index and a value of that type, or null at the end of the data (Offset + Count) or for an
    // unknown index (the segment then stays out of the pool).
    static platform::Boxed Deserialize(System::Segment& segment, bool isPush, bool recordType, bool ignore);
    // The decoder; errors propagate.
    static platform::Boxed ReadObject(System::Segment& segment, const platform::TypeInfo* type,
                                      bool recordType, bool ignore);
    // A collection of non-simple elements: count, element bitmap, the elements that are not null.
    static void WriteArray(System::Segment& stream, const platform::Boxed& array,
                           const platform::TypeInfo* itemType, bool recordType, bool ignore);
    // Fills a collection created with count slots: the element bitmap and the present elements.
    static void ReadArray(System::Segment& segment, platform::Boxed& array,
                          const platform::TypeInfo* itemType, bool recordType, bool ignore);

    // ---- RPC frames (NetConvertBinaryFrame.cpp) -----------------------------------------------------
    // The type-index frame, which the binary serialize adapter uses: the frame head, then each
    // parameter as its type index in the 16-bit count-prefixed form followed by its object encoding (a
    // null parameter is DBNull's index 15 alone). The named-call frame: the method name, then index and
    // object of each parameter that is not null; nothing produces it. Both peers must hold the same
    // type table.
    //
    // The type-index frame of model, written whole however large. Any error (an unregistered parameter
    // type, a value that does not encode) is logged "序列化:函数:{func} 参数:[..]..方法出错 详细信息:{error}" and gives the empty array:
    // a cut frame would reach the peer as a call with missing or misread parameters.
    static System::ByteArray SerializeModel(const Share::RPCModel& model, bool recordType = false);
    // Reads a type-index frame from buffer[index, index + count), in place. An unknown index ends the
    // parameters without `error`; any failure is logged "解析[{name}]出错 详细信息:{error}" and gives the
    // name and number read so far, no parameters and `error` true.
    static Share::FuncData DeserializeModel(const System::ByteArray& buffer, int32_t index, int32_t count,
                                            bool recordType = false, bool ignore = false);
    // The named-call frame: func in the string form, then index and object (recordType and ignore
    // false) of each parameter that is not null. Errors are logged as in SerializeModel and give the
    // empty array.
    static System::ByteArray Serialize(const std::string& func, const std::vector<platform::Boxed>& pars);
    // Reads a named-call frame: the name, then index and object until the end or an unknown index;
    // `hash` stays 0. Errors as in DeserializeModel.
    static Share::FuncData Deserialize(const System::ByteArray& buffer, int32_t index, int32_t count,
                                       bool recordType = false, bool ignore = false);

    // ---- Bit helpers of the generated binders -------------------------------------------------------
    // Mask 1 << (index - 1), index 1 to 8.
    static constexpr void SetBit(uint8_t& data, int32_t index, bool flag) {
        auto mask = static_cast<uint8_t>(1u << (index - 1));
        data = flag ? static_cast<uint8_t>(data | mask) : static_cast<uint8_t>(data & ~mask);
    }
    static constexpr bool GetBit(uint8_t data, uint8_t index) { return (data & (1u << (index - 1))) != 0; }

private:
    template <class T>
    static T As(const platform::Boxed& value) {
        if constexpr (std::is_same_v<T, platform::Boxed>) {
            return value;
        } else {
            if (value.IsNull()) return T{};
            return value.Get<T>();
        }
    }

    // One of the built-in simple types, whose member list is always the single whole-value member
    // (runs the first-use Init as GetMembers does).
    static bool IsBuiltinValue(const platform::TypeInfo* type);
    static void WriteObjectAt(System::Segment& segment, const platform::TypeInfo* type,
                              const platform::Boxed& target, bool recordType, bool ignore, int32_t depth);
    static platform::Boxed ReadObjectAt(System::Segment& segment, const platform::TypeInfo* type,
                                        bool recordType, bool ignore, int32_t depth);
    static void WriteArrayAt(System::Segment& stream, const platform::Boxed& array,
                             const platform::TypeInfo* itemType, bool recordType, bool ignore, int32_t depth);
    // A collection member of non-simple elements: count, element bitmap, the present elements.
    static platform::Boxed ReadCollectionAt(System::Segment& segment,
                                            const platform::TypeInfo* collectionType,
                                            const platform::TypeInfo* itemType, bool recordType, bool ignore,
                                            int32_t depth);
    static void ReadArrayAt(System::Segment& segment, platform::Boxed& array,
                            const platform::TypeInfo* itemType, bool recordType, bool ignore, int32_t depth);
    static void WriteMember(System::Segment& stream, const Member& member, const platform::Boxed& value,
                            bool recordType, bool ignore, int32_t depth, bool& present);
    static platform::Boxed ReadMember(System::Segment& segment, const Member& member, bool recordType,
                                      bool ignore, int32_t depth);
};

}  // namespace Net::Serialize
