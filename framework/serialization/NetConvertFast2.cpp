/*
 * Keeps a registry that pairs each type with a 16-bit index and a binder, and serializes values
 * and RPC frames by passing them to those binders. Init fills it in a fixed order, the built-in
 * kinds first and then the rows of the sorted binder tables; EnsureInit triggers this on first
 * use. Registrations end in Register, which hands out the next index. Writing turns a value's type
 * into an index and a binder; reading turns the index back into a type and lets its binder read
 * the value. Segments come from a pool, and the isPush flags decide whether a read returns its
 * segment there.
 */
#include "framework/serialization/NetConvertFast2.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include <fmt/format.h>

#include "framework/base/collections/MyDictionary.h"
#include "framework/base/logging/NDebug.h"
#include "framework/serialization/RpcFrame.h"
#include "framework/serialization/binding/BindingType.h"
#include "platform/runtime/DBNull.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Decimal.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/TypeRegistry.h"

namespace Net::Serialize {

namespace {

using platform::Boxed;
using platform::TypeInfo;

// A registry holds at most this many types: the index is 16 bits wide.
constexpr int32_t kMaxTypes = 65536;

// Register fills Types, Types1 and Types2 together, so a type found in one is in all three. Init
// empties those and BindTypes, but keeps tables and runtimeBinders, which are the inputs for
// building the registry again. The struct has no lock of its own.
struct Registry {
    System::MyDictionary<uint16_t, const TypeInfo*> Types;
    System::MyDictionary<const TypeInfo*, uint16_t> Types1;
    System::MyDictionary<const TypeInfo*, std::shared_ptr<TypeBind>> Types2;
    // Every row of the binder tables read by the last initialisation.
    System::MyDictionary<const TypeInfo*, BindRow> BindTypes;
    // Factories rather than tables: each initialisation builds its tables afresh from them.
    std::vector<NetConvertFast2::BindingTableFactory> tables;
    // Binders built at run time for types no table lists; not cleared by Init.
    System::MyDictionary<const TypeInfo*, BindRow> runtimeBinders;
};

Registry& State() {
    static Registry registry;
    return registry;
}

std::atomic<bool> initialized{false};
std::mutex initMutex;
// Set while this thread runs Init, whose own registrations must not start another one.
thread_local bool inInit = false;

// The destructor also runs when Init throws. A flag left set would make EnsureInit return at once
// on this thread for good, and the failed initialisation would not be retried.
struct InitScope {
    InitScope() { inInit = true; }
    ~InitScope() { inInit = false; }
    InitScope(const InitScope&) = delete;
    InitScope& operator=(const InitScope&) = delete;
};

// Gives the argument of a constructed generic with exactly one argument, and null for a null type,
// a non-generic or a two-argument generic. The generic definition itself is not compared.
const TypeInfo* ListElement(const TypeInfo* type) {
    if (type == nullptr || !type->IsConstructedGenericType() || type->GenericArguments().size() != 1) {
        return nullptr;
    }
    return type->GenericArguments().front();
}

}  // namespace

// The inInit test must come before the lock. Init's own registrations call this again on the same
// thread, where initMutex may already be held and is not recursive.
void NetConvertFast2::EnsureInit() {
    if (initialized.load(std::memory_order_acquire) || inInit) return;
    std::lock_guard<std::mutex> lock(initMutex);
    // A failed first initialisation (the message model not yet registered) is tried again at the next use.
    if (!initialized.load(std::memory_order_relaxed)) Init();
}

bool NetConvertFast2::Init() {
    InitScope scope;
    // Lowered before anything is cleared, so an exception further down leaves the registry marked
    // as not built.
    initialized.store(false, std::memory_order_release);
    Registry& state = State();
    state.Types.Clear();
    state.Types1.Clear();
    state.Types2.Clear();
    state.BindTypes.Clear();
    // The built-in kinds must come before the table rows: indices are handed out by position, so
    // swapping the two calls would renumber both groups.
    AddBaseType();
    InitBindInterfaces();
    initialized.store(true, std::memory_order_release);
    return true;
}

// The order of these calls is the numbering. Each call takes three indices on a fresh registry:
// uint8_t gets 0 to 2, int8_t 3 to 5, int32_t as the seventh 18 to 20, and DBNull as the sixteenth
// 45 to 47. Moving a line changes the indices written into frames.
void NetConvertFast2::AddBaseType() {
    AddBaseType3<uint8_t>();
    AddBaseType3<int8_t>();
    AddBaseType3<bool>();
    AddBaseType3<int16_t>();
    AddBaseType3<uint16_t>();
    AddBaseType3<char16_t>();
    AddBaseType3<int32_t>();
    AddBaseType3<uint32_t>();
    AddBaseType3<float>();
    AddBaseType3<int64_t>();
    AddBaseType3<uint64_t>();
    AddBaseType3<double>();
    AddBaseType3<std::string>();
    AddBaseType3<platform::DateTime>();
    AddBaseType3<platform::Decimal>();
    // The null marker's array and list are registered by the framework's binder table.
    Binding::BindingType::RegisterServedTypes();
    AddBaseType3<platform::DBNull>();
}

// An already registered type is skipped without an error and keeps its index and binder, unlike in
// AddSerializeTyped. The binder is created only when it is going to be registered.
void NetConvertFast2::AddBase(const TypeInfo* type, const BindFactory& create) {
    EnsureInit();
    if (State().Types1.ContainsKey(type)) return;
    Register(type, create());
}

void NetConvertFast2::AddBaseType(const TypeInfo* type) {
    if (type == nullptr) throw platform::ArgumentNullException("type");
    AddBase(type, [type] { return std::make_shared<Binding::BaseBindOf>(type); });
}

void NetConvertFast2::AddBaseArrayType(const TypeInfo* type) {
    if (type == nullptr) throw platform::ArgumentNullException("type");
    if (!type->IsArray())
        throw platform::ArgumentException(fmt::format("{0} is not an array type.", type->FullName()));
    AddBase(type, [type] { return std::make_shared<Binding::BaseArrayBindOf>(type); });
}

void NetConvertFast2::AddBaseListType(const TypeInfo* type) {
    const TypeInfo* element = ListElement(type);
    if (element == nullptr) {
        throw platform::ArgumentException(
            fmt::format("{0} is not a list type.", type != nullptr ? type->FullName() : std::string()));
    }
    // The list binder is built from the element type, whereas the array binder above is built from
    // the array type itself.
    AddBase(type, [element] { return std::make_shared<Binding::BaseListBindOf>(element); });
}

// Expects a non-null type that the caller has already checked for duplicates. Callers create the
// binder first, so a throwing factory uses up no index.
void NetConvertFast2::Register(const TypeInfo* type, std::shared_ptr<ISerialize<>> bind) {
    Registry& state = State();
    int32_t count = state.Types.Count();
    // Entries are not removed one by one, so the count is the next free index. With 65535 types
    // the new one gets 65535, the last value that fits; at 65536 the cast below would wrap to 0,
    // so it is refused.
    if (count >= kMaxTypes) {
        throw platform::InvalidOperationException(fmt::format(
            "The registry holds at most {0} types: {1} cannot be registered.", kMaxTypes, type->FullName()));
    }
    auto index = static_cast<uint16_t>(count);
    auto entry = std::make_shared<TypeBind>();
    entry->bind = std::move(bind);
    entry->hashCode = index;
    state.Types.Add(index, type);
    state.Types1.Add(type, index);
    state.Types2.Add(type, std::move(entry));
}

// The strict counterpart of AddBase: a duplicate raises. The templated AddSerializeType3 uses it
// to give an enumeration, its array and its list typed binders.
void NetConvertFast2::AddSerializeTyped(const TypeInfo* type, const BindFactory& create) {
    if (type == nullptr) throw platform::ArgumentNullException("type");
    EnsureInit();
    if (State().Types1.ContainsKey(type)) {
        throw platform::Exception(fmt::format("已经添加{0}键，不需要添加了!", type->FullName()));
    }
    Register(type, create());
}

// Chooses the binder by the shape of the type. Enumerations and their arrays and lists take the
// generic binders; everything else needs a factory, looked up first in the table rows and then
// among the run-time binders.
void NetConvertFast2::AddSerializeType(const TypeInfo* type) {
    if (type == nullptr) throw platform::ArgumentNullException("type");
    EnsureInit();
    Registry& state = State();
    if (state.Types1.ContainsKey(type)) {
        throw platform::Exception(fmt::format("已经添加{0}键，不需要添加了!", type->FullName()));
    }
    if (type->IsArray()) {
        const TypeInfo* element = type->ElementType();
        // Only an array of an enumeration is settled here. Another array, such as one of int,
        // falls through to the row lookup below, as do the generics in the next branch.
        if (element != nullptr && element->IsEnum()) {
            AddBaseArrayType(type);
            return;
        }
    } else if (type->IsConstructedGenericType()) {
        const TypeInfo* element = ListElement(type);
        if (element != nullptr && element->IsEnum()) {
            AddBaseListType(type);
            return;
        }
    } else if (type->IsEnum()) {
        AddBaseType(type);
        return;
    }
    BindRow row;
    // Table rows are asked first, so a run-time binder for the same type is used only when no
    // table lists it.
    if (state.BindTypes.TryGetValue(type, row)) {
        Register(type, row.create());
        return;
    }
    if (state.runtimeBinders.TryGetValue(type, row)) {
        Register(type, row.create());
        return;
    }
    throw platform::Exception(
        fmt::format("类型{0}尚未实现绑定类型,请使用工具生成绑定类型!", type->FullName()));
}

// Types are registered one after another with no rollback: if the third raises, the first two stay
// registered.
void NetConvertFast2::AddSerializeType(const std::vector<const TypeInfo*>& types) {
    for (const TypeInfo* type : types) AddSerializeType(type);
}

// The array and list types are looked up before anything is registered, so a missing one leaves
// the registry unchanged. On success the three take consecutive indices: with 96 entries present
// they become 96, 97 and 98. If the array or the list is already registered, the error comes after
// the entries before it were added.
void NetConvertFast2::AddSerializeType3(const TypeInfo* type) {
    if (type == nullptr) throw platform::ArgumentNullException("type");
    platform::TypeRegistry& registry = platform::TypeRegistry::Instance();
    const TypeInfo* array = registry.FindArray(type);
    const TypeInfo* definition = registry.FindByName("System.Collections.Generic.List`1");
    const TypeInfo* arguments[] = {type};
    const TypeInfo* list =
        definition != nullptr ? registry.FindGenericInstance(definition, arguments) : nullptr;
    if (array == nullptr || list == nullptr) {
        throw platform::InvalidOperationException(fmt::format(
            "The array and the list of {0} must be registered before AddSerializeType3.", type->FullName()));
    }
    AddSerializeType(type);
    AddSerializeType(array);
    AddSerializeType(list);
}

void NetConvertFast2::AddSerializeType3s(const std::vector<const TypeInfo*>& types) {
    for (const TypeInfo* type : types) {
        // A null entry also goes to the else branch, where AddSerializeType3 raises
        // ArgumentNullException.
        if (type != nullptr && type->IsGenericType()) {
            AddSerializeType(type);
        } else {
            AddSerializeType3(type);
        }
    }
}

// Appends to whatever is registered and clears nothing itself; Init empties BindTypes beforehand,
// which the duplicate check below relies on.
void NetConvertFast2::InitBindInterfaces() {
    Registry& state = State();
    std::vector<std::unique_ptr<IBindingType>> tables;
    tables.push_back(std::make_unique<Binding::BindingType>());
    for (const BindingTableFactory& factory : state.tables) tables.push_back(factory());
    // The sort is stable, so tables with equal sorting order keep their sequence: the framework's
    // first, then the others as they were added. An unstable sort could number the same tables
    // differently in two programs.
    std::stable_sort(tables.begin(), tables.end(),
                     [](const auto& a, const auto& b) { return a->SortingOrder() < b->SortingOrder(); });
    for (const auto& table : tables) {
        for (const BindRow& row : table->BindTypes()) {
            // A type may be listed once across all tables. A second row for it raises and ends the
            // initialisation.
            if (state.BindTypes.ContainsKey(row.type)) {
                throw platform::Exception(fmt::format("已经有{0}键存在!, 添加失败!", row.type->FullName()));
            }
            // Stored before the next call, because AddSerializeType finds the row's factory by
            // looking in BindTypes.
            state.BindTypes.Add(row.type, row);
            AddSerializeType(row.type);
        }
    }
}

// Does not call EnsureInit, so a table can be added before the first use and be part of the first
// initialisation.
void NetConvertFast2::AddBindingTable(BindingTableFactory factory) {
    if (!factory) throw platform::ArgumentNullException("factory");
    State().tables.push_back(std::move(factory));
}

void NetConvertFast2::ClearBindingTables() {
    State().tables.clear();
}

// Only stores the factory and gives out no index. It does not start an initialisation either, so
// it can run before the first use.
void NetConvertFast2::AddRuntimeBinder(const TypeInfo* type,
                                       std::function<std::shared_ptr<ISerialize<>>()> create) {
    if (type == nullptr) throw platform::ArgumentNullException("type");
    if (!create) throw platform::ArgumentNullException("create");
    State().runtimeBinders.Set(type, BindRow{type, std::move(create)});
}

const TypeInfo* NetConvertFast2::IndexToType(uint16_t typeIndex) {
    EnsureInit();
    const TypeInfo* type = nullptr;
    State().Types.TryGetValue(typeIndex, type);
    return type;
}

// A miss has to raise, because 0 is a real index and could not signal failure. A null type raises
// as well, with an empty name in the message.
uint16_t NetConvertFast2::TypeToIndex(const TypeInfo* type) {
    EnsureInit();
    uint16_t index = 0;
    if (type != nullptr && State().Types1.TryGetValue(type, index)) return index;
    std::string name = type != nullptr ? type->FullName() : std::string();
    throw platform::KeyNotFoundException(fmt::format(
        "没有注册[{0}]类为序列化对象, 请使用序列化生成工具生成{1}绑定类! (如果是基类,请联系作者修复!谢谢)",
        name, name));
}

int32_t NetConvertFast2::Count() {
    EnsureInit();
    return State().Types.Count();
}

// The pointer is borrowed from the registry and is valid only until Init clears Types2; use it at
// once and do not store it.
const TypeBind* NetConvertFast2::BindOf(const TypeInfo* type) {
    EnsureInit();
    const std::shared_ptr<TypeBind>* entry = State().Types2.Find(type);
    return entry != nullptr ? entry->get() : nullptr;
}

// The returned share keeps the entry and its binder alive even if Init clears the registry
// meanwhile.
std::shared_ptr<TypeBind> NetConvertFast2::FindBind(const TypeInfo* type) {
    EnsureInit();
    std::shared_ptr<TypeBind> entry;
    State().Types2.TryGetValue(type, entry);
    return entry;
}

void NetConvertFast2::ThrowNotBound(const std::string& typeName, bool reading) {
    if (reading) throw platform::Exception(fmt::format("请注册或绑定:{0}类型后才能反序列化!", typeName));
    throw platform::Exception(fmt::format("请注册或绑定:{0}类型后才能序列化!", typeName));
}

void NetConvertFast2::LogSerializeError(const std::string& valueText, const std::exception& error) {
    Event::NDebug::LogError("序列化:" + valueText + "出错 详细信息:" + platform::FullTextOf(error));
}

// The explicit template argument is needed: a plain call would pick this same non-template
// overload and recurse without end.
System::SegmentPtr NetConvertFast2::SerializeObject(const Boxed& value) {
    return SerializeObject<Boxed>(value);
}

// The segment is pushed on the success path and on the failure path, so with isPush the caller
// must not touch it afterwards, even after an exception.
Boxed NetConvertFast2::DeserializeObject(const TypeInfo* type, System::Segment& segment, bool isPush) {
    try {
        const TypeBind* entry = type != nullptr ? BindOf(type) : nullptr;
        if (entry == nullptr) ThrowNotBound(type != nullptr ? type->FullName() : std::string(), true);
        // The value is read out completely before the segment goes back to the pool, where another
        // user may take it.
        Boxed value = entry->bind->ReadValue(segment);
        if (isPush) System::BufferPool::Push(segment);
        return value;
    } catch (...) {
        if (isPush) System::BufferPool::Push(segment);
        throw;
    }
}

// Everything after taking the segment runs inside the try, including the index lookups, so an
// unregistered parameter type is logged and gives an empty result instead of raising as
// NetConvertFast::Serialize does.
std::vector<uint8_t> NetConvertFast2::SerializeModel(const Share::RPCModel& model) {
    System::SegmentPtr segment = System::BufferPool::Take();
    try {
        RpcFrame::WriteHead(*segment, model.func, model.methodHash);
        for (const Boxed& par : model.pars) {
            // Tested before the type is used. A null is written as DBNull's index with no binder
            // bytes behind it.
            if (par.IsNull()) {
                segment->Write(TypeToIndex(platform::RequireTypeOf<platform::DBNull>()));
                continue;
            }
            // Raises for an unregistered type, so BindOf below cannot return null: Register enters
            // a type in Types1 and Types2 together.
            uint16_t index = TypeToIndex(par.Type());
            segment->Write(index);
            BindOf(par.Type())->bind->WriteValue(par, *segment);
        }
        return segment->ToArray(true, false);
    } catch (const std::exception& error) {
        Event::NDebug::LogError(
            fmt::format("序列化func:[{0}]hash:[{1}]出错 详细信息:", model.func, model.methodHash) +
            platform::FullTextOf(error));
        // The partly written frame is given up here, head included, and the segment goes back to
        // the pool.
        System::BufferPool::Push(*segment);
        return {};
    }
}

// Each parameter is read by DeserializeObject with isPush false, because the segment is still
// needed for the next one; only this method returns it to the pool, once, at the end of either
// path.
Share::FuncData NetConvertFast2::DeserializeModel(System::Segment& segment, bool isPush) {
    Share::FuncData data;
    try {
        RpcFrame::ReadHead(segment, data);
        const int32_t end = RpcFrame::End(segment);
        RpcFrame::CheckInside(segment, end);
        // An unknown type index ends the parameters, keeping those read before it.
        const bool known = RpcFrame::ReadParameters(
            segment, end, data.pars, [](System::Segment& s) { return s.ReadUInt16(); },
            [](uint16_t typeIndex) { return IndexToType(typeIndex); },
            [](System::Segment& s, const TypeInfo* type) { return DeserializeObject(type, s, false); });
        // Not an exception: the parameters read so far stay in data.pars, while the catch below
        // clears them.
        if (!known) data.error = true;
        if (isPush) System::BufferPool::Push(segment);
    } catch (const std::exception& error) {
        data.error = true;
        data.pars.clear();
        // The name and number in the message are whatever ReadHead had stored in data before the
        // failure.
        Event::NDebug::LogError(fmt::format("解析func:[{0}]hash:[{1}]出错 详细信息:", data.name, data.hash) +
                                platform::FullTextOf(error));
        if (isPush) System::BufferPool::Push(segment);
    }
    data.parsIndex = 0;
    return data;
}

}  // namespace Net::Serialize
