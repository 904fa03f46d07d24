#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "framework/serialization/BufferPool.h"
#include "framework/serialization/IBindingType.h"
#include "framework/serialization/ISerialize.h"
#include "framework/serialization/NetConvertBase.h"
#include "framework/serialization/Segment.h"
#include "framework/serialization/binding/BaseBind.h"
#include "framework/serialization/share/FuncData.h"
#include "framework/serialization/share/RPCModel.h"
#include "platform/runtime/Boxed.h"
#include "platform/runtime/TypeBuilder.h"
#include "platform/runtime/TypeInfo.h"

namespace Net::Serialize {

// One registered type of NetConvertFast2: the binder that serves it and its type index.
class TypeBind {
public:
    std::shared_ptr<ISerialize<>> bind;
    uint16_t hashCode = 0;
};

// The binder-based serializer: a registry that gives each registered type a 16-bit type index and one
// binder, and serializes a value by handing it to the binder of its type (no reflection, no member
// lookup). It writes the operation-sync batches (a bare Net.Share.OperationList record, no index), the
// replicated values of networked scene objects, and RPC frames in the binder form (flags byte, name,
// number, then per parameter its type index and its binder's bytes).
//
// The indices are registration positions and appear on the wire inside RPC frames, so both peers must
// build the same registry in the same order: 0-47 the 16 primitive kinds (each as value, array, list),
// then the rows of every binder table in ascending sorting order (the framework's Binding::BindingType
// gives 48-95), then whatever callers add.
//
// Threads: the registry is built on first use (under a lock); afterwards the serialize and deserialize
// operations only read it and may run on any thread at once, each on its own segment. Init and the
// registration operations take no lock and must not overlap any other use.
class NetConvertFast2 : public NetConvertBase {
public:
    // Makes a binder table; registered by start-up code with AddBindingTable.
    using BindingTableFactory = std::function<std::unique_ptr<IBindingType>()>;

    // ---- Registration ---------------------------------------------------------------------------------
    // Clears the registry, registers the 48 built-in entries, then the rows of every binder table.
    static bool Init();
    // The 16 primitive kinds, each as value, array and list (indices 0-47 of a fresh registry).
    static void AddBaseType();
    // T, an array of T and a list of T with the generic binders; silently skips those already there.
    template <class T>
    static void AddBaseType3() {
        AddBaseType<T>();
        AddBaseArrayType<T>();
        AddBaseListType<T>();
    }
    template <class T>
    static void AddBaseType() {
        AddBase(platform::RequireTypeOf<T>(), [] { return std::make_shared<Binding::BaseBind<T>>(); });
    }
    template <class T>
    static void AddBaseArrayType() {
        AddBase(platform::RequireTypeOf<std::vector<T>>(),
                [] { return std::make_shared<Binding::BaseArrayBind<T>>(); });
    }
    template <class T>
    static void AddBaseListType() {
        AddBase(platform::RequireTypeOf<platform::List<T>>(),
                [] { return std::make_shared<Binding::BaseListBind<T>>(); });
    }
    // The same for a type known at run time (its binder serves the untyped face only).
    static void AddBaseType(const platform::TypeInfo* type);
    // `type` is an array type; served by the generic array binder of its element type.
    static void AddBaseArrayType(const platform::TypeInfo* type);
    // `type` is a list type; served by the generic list binder of its type argument.
    static void AddBaseListType(const platform::TypeInfo* type);

    // Registers a type through its binder-table row, or an enumeration (or an array or list of one)
    // through the generic binders. Raises "已经添加{0}键，不需要添加了!" for a registered type and
    // "类型{0}尚未实现绑定类型,请使用工具生成绑定类型!" for a type no table serves.
    static void AddSerializeType(const platform::TypeInfo* type);
    static void AddSerializeType(const std::vector<const platform::TypeInfo*>& types);
    template <class T>
    static void AddSerializeType() {
        AddSerializeType(platform::RequireTypeOf<T>());
    }
    // The type, then an array of it, then a list of it (these must be registered with the type registry).
    static void AddSerializeType3(const platform::TypeInfo* type);
    // For an enumeration also registers its array and list with the type registry when missing, and
    // serves all three with the typed generic binders.
    template <class T>
    static void AddSerializeType3() {
        if constexpr (std::is_enum_v<T>) {
            const platform::TypeInfo* type = platform::RequireTypeOf<T>();
            if (platform::TypeOf<std::vector<T>>() == nullptr) platform::RegisterArray<std::vector<T>>();
            if (platform::TypeOf<platform::List<T>>() == nullptr) platform::RegisterList<platform::List<T>>();
            AddSerializeTyped(type, [] { return std::make_shared<Binding::BaseBind<T>>(); });
            AddSerializeTyped(platform::TypeOf<std::vector<T>>(),
                              [] { return std::make_shared<Binding::BaseArrayBind<T>>(); });
            AddSerializeTyped(platform::TypeOf<platform::List<T>>(),
                              [] { return std::make_shared<Binding::BaseListBind<T>>(); });
        } else {
            AddSerializeType3(platform::RequireTypeOf<T>());
        }
    }
    // A generic type alone, any other type with AddSerializeType3.
    static void AddSerializeType3s(const std::vector<const platform::TypeInfo*>& types);
    // Registers the rows of the framework's table and of every added table (ascending sorting order).
    static void InitBindInterfaces();
    // Adds a binder table of the program; taken into account from the next Init. Start-up code only.
    static void AddBindingTable(BindingTableFactory factory);
    // Drops the added tables (the framework's own stays); taken into account from the next Init.
    static void ClearBindingTables();
    // Makes a binder known for a type that no binder table lists (binders built at run time from a
    // type's registered members). Kept across Init; AddSerializeType uses it when no table row serves the
    // type, so the type is registered only when asked for, at the next index. Start-up code only.
    static void AddRuntimeBinder(const platform::TypeInfo* type,
                                 std::function<std::shared_ptr<ISerialize<>>()> create);

    // ---- Lookups ----------------------------------------------------------------------------------------
    // The type under the index, or null.
    static const platform::TypeInfo* IndexToType(uint16_t typeIndex);
    // Raises KeyNotFoundException "没有注册[{0}]类为序列化对象, ..." for an unregistered type.
    static uint16_t TypeToIndex(const platform::TypeInfo* type);
    // How many types are registered.
    static int32_t Count();
    // The entry of a registered type, or null.
    static std::shared_ptr<TypeBind> FindBind(const platform::TypeInfo* type);

    // ---- Serialization ------------------------------------------------------------------------------------
    // A pool segment holding the value's binder bytes (Count of them, Position 0), or an empty one after
    // a failure, which is logged. The caller returns the segment to the pool.
    static System::SegmentPtr SerializeObject(const platform::Boxed& value);
    template <class T>
    static System::SegmentPtr SerializeObject(const T& value);
    // Writes the value's binder bytes at the segment's Position. On a failure (logged) Position goes back
    // to where it was on entry, so nothing the caller wrote before is lost; Count is not touched.
    template <class T>
    static void SerializeObject(const T& value, System::Segment& stream);
    // One value of `type` at Position. Raises every failure, "请注册或绑定:{0}类型后才能反序列化!" for
    // an unregistered type; with isPush the segment goes back to the pool in every case.
    static platform::Boxed DeserializeObject(const platform::TypeInfo* type, System::Segment& segment,
                                             bool isPush);
    template <class T>
    static T DeserializeObject(System::Segment& segment, bool isPush);

    // The binder-form RPC frame of a call; empty after any failure (logged), never a partial frame.
    static std::vector<uint8_t> SerializeModel(const Share::RPCModel& model);
    // Reads a binder-form frame from Position to Offset + Count, with the head and parameter walk every
    // frame reader shares (RpcFrame). An unknown type index sets `error` and keeps the parameters read
    // before it; any other failure (a parameter running past the record's end included) is logged and
    // gives `error` with no parameters. With isPush the segment goes back to the pool.
    static Share::FuncData DeserializeModel(System::Segment& segment, bool isPush);

private:
    using BindFactory = std::function<std::shared_ptr<ISerialize<>>()>;
    static void EnsureInit();
    // FindBind without taking a share of the entry: the frame writers and readers look a binder up for
    // every parameter.
    static const TypeBind* BindOf(const platform::TypeInfo* type);
    static void AddBase(const platform::TypeInfo* type, const BindFactory& create);
    static void AddSerializeTyped(const platform::TypeInfo* type, const BindFactory& create);
    static void Register(const platform::TypeInfo* type, std::shared_ptr<ISerialize<>> bind);
    [[noreturn]] static void ThrowNotBound(const std::string& typeName, bool reading);
    static void LogSerializeError(const std::string& valueText, const std::exception& error);

    template <class T>
    static std::string TypeNameOf() {
        const platform::TypeInfo* type = platform::TypeOf<T>();
        return type != nullptr ? type->FullName() : typeid(T).name();
    }
    template <class T>
    static std::string TextOf(const T& value) {
        if constexpr (std::is_same_v<T, platform::Boxed>) {
            return value.ToString();
        } else {
            if (platform::TypeOf<T>() == nullptr) return {};
            try {
                return platform::Boxed::From(value).ToString();
            } catch (...) {
                return {};
            }
        }
    }
    // Writes through the binder's typed face when it has one, else through its untyped face.
    template <class T>
    static void WriteWith(const T& value, System::Segment& stream) {
        if constexpr (std::is_same_v<T, platform::Boxed>) {
            if (value.IsNull()) {
                throw platform::NullReferenceException(
                    "Object reference not set to an instance of an object.");
            }
            std::shared_ptr<TypeBind> entry = FindBind(value.Type());
            if (!entry) ThrowNotBound(value.Type()->FullName(), false);
            entry->bind->WriteValue(value, stream);
        } else if constexpr (platform::detail::IsSharedPtr<T>::value) {
            if (!value) {
                throw platform::NullReferenceException(
                    "Object reference not set to an instance of an object.");
            }
            WriteWith(platform::Boxed::From(value), stream);  // a class goes by its run-time type
        } else {
            const platform::TypeInfo* type = platform::TypeOf<T>();
            std::shared_ptr<TypeBind> entry = type != nullptr ? FindBind(type) : nullptr;
            if (!entry) ThrowNotBound(TypeNameOf<T>(), false);
            if (auto* typed = dynamic_cast<ISerialize<T>*>(entry->bind.get())) {
                typed->Write(value, stream);
            } else {
                entry->bind->WriteValue(platform::Boxed::From(value), stream);
            }
        }
    }
};

template <class T>
System::SegmentPtr NetConvertFast2::SerializeObject(const T& value) {
    System::SegmentPtr segment = System::BufferPool::Take();
    try {
        WriteWith(value, *segment);
    } catch (const std::exception& error) {
        segment->SetPosition(0);
        LogSerializeError(TextOf(value), error);
    }
    segment->SetCount(segment->Position());
    segment->SetPosition(0);
    return segment;
}

template <class T>
void NetConvertFast2::SerializeObject(const T& value, System::Segment& stream) {
    int32_t entry = stream.Position();
    try {
        WriteWith(value, stream);
    } catch (const std::exception& error) {
        stream.SetPosition(entry);
        LogSerializeError(TextOf(value), error);
    }
}

template <class T>
T NetConvertFast2::DeserializeObject(System::Segment& segment, bool isPush) {
    try {
        const platform::TypeInfo* type = platform::TypeOf<T>();
        std::shared_ptr<TypeBind> entry = type != nullptr ? FindBind(type) : nullptr;
        if (!entry) ThrowNotBound(TypeNameOf<T>(), true);
        T value;
        if (auto* typed = dynamic_cast<ISerialize<T>*>(entry->bind.get())) {
            value = typed->Read(segment);
        } else {
            value = entry->bind->ReadValue(segment).template Get<T>();
        }
        if (isPush) System::BufferPool::Push(segment);
        return value;
    } catch (...) {
        if (isPush) System::BufferPool::Push(segment);
        throw;
    }
}

}  // namespace Net::Serialize
