#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string_view>
#include <unordered_map>

#include "framework/serialization/share/FuncData.h"
#include "framework/serialization/share/RPCModel.h"
#include "framework/serialization/ByteArray.h"
#include "framework/serialization/NetConvertBase.h"
#include "platform/runtime/TypeRegistry.h"

namespace Net::Serialize {

// The type-code serializer of the serialize-fast adapter: a code table of its own (a type's code is
// the number of types registered before it, kept to 8 bits, so at most 256 types; the first 79 are
// NetConvertBinary's default table, codes equal to its indices) and the type-code RPC frame: the frame
// head, then each parameter as its code in the 16-bit count-prefixed form followed by its object
// encoding (NetConvertBinary, ignore true); a null parameter is DBNull's code 15 alone. Both peers
// must register the same types in the same order.
//
// Registration belongs at start-up on one thread; the table is guarded by a reader/writer lock all the
// same, so frames may be written and read from any thread afterwards. The first use builds the default
// table (NetConvertBinary's first use must then succeed: Net::Share::RegisterShareTypes first).
class NetConvertFast : public NetConvertBase {
public:
    // Codes carry 8 bits of the registration position.
    static constexpr size_t MaxTypes = 256;

    // Back to the 79 default types.
    static void Init();
    // Registers the 79 default types in order; the first one already registered raises.
    static void AddNetworkBaseType();
    template <class T>
    static void AddSerializeType() {
        AddSerializeType(platform::RequireTypeOf<T>());
    }
    // Registers a type under the next code. A registered type raises "已经添加{0}键，不需要添加了!"; a
    // type beyond the 256th wraps to a code in use and raises ArgumentException (the code table's
    // duplicate key). Neither changes the table.
    static void AddSerializeType(const platform::TypeInfo* type);
    // Every type of the module that is not abstract (interfaces count as abstract), in the module's
    // order; the first one already registered stops it with the error above, the types before it stay.
    static void AddAssembly(const platform::ModuleInfo* module);
    // The same over the module's types whose namespace equals nameSpace exactly.
    static void AddNameSpaceTypes(const platform::ModuleInfo* module, std::string_view nameSpace);

    // A type's code; an unregistered type raises IOException "参数类型:[{0}]没有被注册! ...".
    static uint16_t GetTypeHash(const platform::TypeInfo* type);
    // The type of a code, or null after the error line "找不到哈希代码类型:{0}, ...".
    static const platform::TypeInfo* GetTypeHash(uint16_t hashCode);
    // Snapshots of the two directions of the table.
    static std::map<uint16_t, const platform::TypeInfo*> Types();
    static std::unordered_map<const platform::TypeInfo*, uint16_t> Types1();
    static size_t TypeCount();

    // The type-code frame of model. A parameter type without a code raises GetTypeHash's error to the
    // caller; a parameter whose encoding fails is logged ("序列化:{value}出错 详细信息:{error}") and
    // gives the empty array, so that no frame with a broken parameter is sent.
    static System::ByteArray Serialize(const Share::RPCModel& model, bool recordType = false);
    // Reads a type-code frame from buffer[index, index + count), in place. An unknown code is logged by
    // GetTypeHash, sets `error` and keeps the parameters read before it; other failures are logged
    // "反序列化:{error}" and give the name and number read so far, no parameters and `error` true.
    static Share::FuncData Deserialize(const System::ByteArray& buffer, int32_t index, int32_t count,
                                       bool recordType = false);
};

}  // namespace Net::Serialize
