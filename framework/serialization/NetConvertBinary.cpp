// Type-index registry and member lists of NetConvertBinary.

#include "framework/serialization/NetConvertBinary.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <shared_mutex>

#include <fmt/format.h>

#include "framework/base/collections/MyDictionary.h"
#include "framework/base/math/Color.h"
#include "framework/base/math/Color32.h"
#include "framework/base/math/Quaternion.h"
#include "framework/base/math/Rect.h"
#include "framework/base/math/Vector2.h"
#include "framework/base/math/Vector3.h"
#include "framework/base/math/Vector4.h"
#include "framework/serialization/FrameworkTypes.h"
#include "platform/engine/EngineMath.h"
#include "platform/runtime/DBNull.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Decimal.h"
#include "platform/runtime/Exceptions.h"

namespace Net::Serialize {

using platform::Boxed;
using platform::TypeInfo;
using Names = std::vector<std::string>;

// The result is the name, one space and the type's full name. Without a type the second part is
// empty, so the text ends in the space.
std::string Member::ToString() const {
    return fmt::format("{0} {1}", name, Type != nullptr ? Type->FullName() : std::string());
}

namespace {

// Printed names of the shared message model's entries of the default table.
constexpr const char* kOperationName = "Net.Share.Operation";
constexpr const char* kOperationArrayName = "Net.Share.Operation[]";
constexpr const char* kOperationListName = "Net.Share.OperationList";

// One lock guards all the fields below. serializeTypes and serializeType1s are inverse maps and
// must change together: index to type, and type to index. The two filter maps are read while a
// member list is being built, and map keeps the finished lists. Helpers whose names end in Locked,
// and BuildMembers, expect the caller to hold the mutex for writing.
struct RegistryState {
    std::shared_mutex mutex;
    System::MyDictionary<uint16_t, const TypeInfo*> serializeTypes;
    System::MyDictionary<const TypeInfo*, uint16_t> serializeType1s;
    System::MyDictionary<const TypeInfo*, Names> serializeOnly;
    System::MyDictionary<const TypeInfo*, Names> serializeIgnore;
    const TypeInfo* nonSerialized = nullptr;
    System::MyDictionary<const TypeInfo*, MemberList> map;
};

// A function-local static is constructed on the first call, and the language makes that
// construction thread-safe, so registration code that runs during static initialization still
// finds a constructed state.
RegistryState& State() {
    static RegistryState state;
    return state;
}

// Init sets this with release order once the table is complete, and EnsureInit reads it with
// acquire order. Nothing sets it back to false, so later calls pay for a single atomic load.
std::atomic<bool> initialized{false};
// Serializes the first-use Init. It is taken before the registry mutex, because Init locks that
// one itself. EnsureInit must therefore run before a method takes the registry lock, or the thread
// would wait for itself.
std::mutex initMutex;

// Runs Init once before the first use; a failed Init (model types not yet registered) is tried again
// at the next use.
void EnsureInit() {
    if (initialized.load(std::memory_order_acquire)) return;
    std::lock_guard<std::mutex> lock(initMutex);
    // The second check is for threads that waited on initMutex while another ran Init. Without it
    // they would run Init again and wipe types registered in the meantime.
    if (!initialized.load(std::memory_order_relaxed)) NetConvertBinary::Init();
}

// The default table names fixed framework types: a plain registry probe, so that a type not yet
// registered is reported by RequireType's own error rather than logged as an unknown name.
const TypeInfo* FindType(std::string_view fullName) {
    return platform::TypeRegistry::Instance().FindByName(fullName);
}

// Turns a failed lookup into an exception. The callers resolve the model types this way before
// they touch the registry, so the error arrives while the old contents are still whole.
const TypeInfo* RequireType(const char* fullName) {
    const TypeInfo* type = FindType(fullName);
    if (type == nullptr) {
        throw platform::InvalidOperationException(
            fmt::format("{0} is not registered: call Net::Share::RegisterShareTypes() before the first "
                        "use of NetConvertBinary.",
                        fullName));
    }
    return type;
}

// ---- Registration under the lock ------------------------------------------------------------------------

void AddBaseTypeLocked(RegistryState& state, const TypeInfo* type) {
    if (state.serializeType1s.ContainsKey(type)) return;
    // The next index is the current count. Entries are never removed one by one, so indices stay
    // dense: the first type gets 0, and with 79 types present the next gets 79. At 65536 entries
    // the cast wraps to 0. The index map is filled first, so the error it then raises leaves both
    // maps unchanged.
    auto index = static_cast<uint16_t>(state.serializeTypes.Count());
    state.serializeTypes.Add(index, type);  // a wrapped index repeats one in use and raises here
    state.serializeType1s.Add(type, index);
}

bool Contains(const Names& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Algorithms 2: the declared type of a candidate member.
bool AcceptedMemberType(const TypeInfo* type) {
    if (type == nullptr) return false;
    if (type->IsArray())
        return type->ElementType() != nullptr && NetConvertBinary::CanSerialized(type->ElementType());
    if (!type->IsGenericType()) return NetConvertBinary::CanSerialized(type);
    const auto& arguments = type->GenericArguments();
    if (arguments.size() == 1) return NetConvertBinary::CanSerialized(arguments[0]);
    if (arguments.size() == 2)
        return NetConvertBinary::CanSerialized(arguments[0]) && NetConvertBinary::CanSerialized(arguments[1]);
    // Generics with no arguments or with more than two are accepted without a look at their
    // arguments.
    return true;
}

// An enumeration's own value, the platform's public instance field "value__": read as the underlying
// integer, stored by replacing the whole enumeration value.
class EnumValueMember : public FPMember {
public:
    explicit EnumValueMember(const TypeInfo* enumType) : enumType_(enumType) {}
    // The value travels as int64_t and is then boxed in the exact underlying width, so the box
    // carries the integer type that the descriptor names. An enumeration over uint8_t with value
    // 200 yields a boxed uint8_t 200.
    Boxed GetValue(const Boxed& obj) const override {
        const TypeInfo* underlying = enumType_->EnumUnderlyingType();
        int64_t value = enumType_->EnumToInt64(obj);
        // Through the enumeration of the underlying width, boxed as that integer type.
        switch (underlying->Code()) {
            case platform::TypeCode::SByte:
                return Boxed::From(static_cast<int8_t>(value));
            case platform::TypeCode::Byte:
                return Boxed::From(static_cast<uint8_t>(value));
            case platform::TypeCode::Int16:
                return Boxed::From(static_cast<int16_t>(value));
            case platform::TypeCode::UInt16:
                return Boxed::From(static_cast<uint16_t>(value));
            case platform::TypeCode::UInt32:
                return Boxed::From(static_cast<uint32_t>(value));
            case platform::TypeCode::Int64:
                return Boxed::From(value);
            case platform::TypeCode::UInt64:
                return Boxed::From(static_cast<uint64_t>(value));
            default:
                // Int32 has no case of its own and is handled here.
                return Boxed::From(static_cast<int32_t>(value));
        }
    }
    // Dispatches on the type of the incoming box, not on the enumeration's underlying type, so an
    // integer of another width is accepted too. A null box, or one that is not an integer listed
    // here, leaves number at 0, and obj becomes the enumeration value for 0.
    void SetValue(Boxed& obj, const Boxed& value) const override {
        int64_t number = 0;
        switch (value.IsNull() ? platform::TypeCode::Empty : value.Type()->Code()) {
            case platform::TypeCode::SByte:
                number = value.Ref<int8_t>();
                break;
            case platform::TypeCode::Byte:
                number = value.Ref<uint8_t>();
                break;
            case platform::TypeCode::Int16:
                number = value.Ref<int16_t>();
                break;
            case platform::TypeCode::UInt16:
                number = value.Ref<uint16_t>();
                break;
            case platform::TypeCode::Int32:
                number = value.Ref<int32_t>();
                break;
            case platform::TypeCode::UInt32:
                number = value.Ref<uint32_t>();
                break;
            case platform::TypeCode::Int64:
                number = value.Ref<int64_t>();
                break;
            case platform::TypeCode::UInt64:
                // Values above the int64_t maximum keep their bits and turn negative:
                // 18446744073709551615 becomes -1. The UInt64 case of GetValue casts back the same
                // way, so -1 reads as the original number again.
                number = static_cast<int64_t>(value.Ref<uint64_t>());
                break;
            default:
                break;
        }
        obj = enumType_->EnumFromInt64(number);
    }

private:
    const TypeInfo* enumType_;
};

// Algorithms 1, steps 2-6, with the filters of the type.
MemberList BuildMembers(const RegistryState& state, const TypeInfo* type) {
    auto members = std::make_shared<std::vector<MemberPtr>>();
    // This test comes before the scan, so a constructed generic class is treated as one value and
    // its own public members are not listed.
    if (type->IsArray() || type->IsConstructedGenericType()) {
        members->push_back(NetConvertBinary::GetFPMember(type, type, type->FullName(), false));
        return members;
    }
    if (type->IsEnum()) {
        auto member = std::make_shared<EnumValueMember>(type);
        const TypeInfo* underlying = type->EnumUnderlyingType();
        auto plain = NetConvertBinary::GetFPMember(type, underlying, "value__", true);
        // GetFPMember creates a plain FPMember, so its descriptor is computed there and the Member
        // part is copied over. The object stays an EnumValueMember, and its overrides still do the
        // reading and writing.
        static_cast<Member&>(*member) = static_cast<const Member&>(*plain);
        members->push_back(member);
        return members;
    }
    Names only;
    Names ignore;
    // A type without stored filters leaves both lists empty, which means no restriction and
    // nothing ignored.
    state.serializeOnly.TryGetValue(type, only);
    state.serializeIgnore.TryGetValue(type, ignore);
    // The tests run in a fixed order, and the first that fails drops the candidate. The exclusion
    // attribute wins over the only list, and so does the ignore list: a name present in both lists
    // is left out. A property needs both a getter and a setter.
    auto consider = [&](const platform::MemberInfo* candidate) {
        if (state.nonSerialized != nullptr && candidate->FindAttribute(state.nonSerialized) != nullptr)
            return;
        if (!only.empty() && !Contains(only, candidate->Name())) return;
        if (Contains(ignore, candidate->Name())) return;
        if (candidate->IsProperty() && !(candidate->CanRead() && candidate->CanWrite())) return;
        if (!AcceptedMemberType(candidate->Type())) return;
        auto member = NetConvertBinary::GetFPMember(type, candidate->Type(), candidate->Name(), true);
        // The accessors hold the raw MemberInfo pointer, and cached lists can live as long as the
        // process, so the reflection data must outlive them.
        member->getValue = [candidate](const Boxed& obj) { return candidate->GetValue(obj); };
        member->setValue = [candidate](const Boxed& obj, const Boxed& value) {
            candidate->SetValue(obj, value);
        };
        member->takeValue = [candidate](const Boxed& obj, Boxed&& value) {
            candidate->TakeValue(obj, std::move(value));
        };
        members->push_back(std::move(member));
    };
    // Public fields first, then public properties, each group own members before inherited ones.
    for (const platform::MemberInfo* candidate : type->Members())
        if (candidate->IsField() && candidate->IsPublic()) consider(candidate);
    // A second pass, rather than one loop over both kinds, keeps all fields ahead of all
    // properties. List order is the order in which members are written, so merging the loops would
    // change the encoding.
    for (const platform::MemberInfo* candidate : type->Members())
        if (candidate->IsProperty() && candidate->IsPublic()) consider(candidate);
    // Checked on the filtered list: 255 members pass and 256 are refused. A type with too many
    // public members can still be used if its filters bring the number down.
    if (members->size() > NetConvertBinary::MaxMembers) {
        throw platform::InvalidOperationException(
            fmt::format("{0} has {1} serializable members; the encoding carries at most {2}.",
                        type->FullName(), members->size(), NetConvertBinary::MaxMembers));
    }
    return members;
}

// Unlike AddBaseTypeLocked, this treats a repeated type as an error, since its new filters could
// not take effect quietly. A type that was first added without filters is therefore also refused
// here.
void AddSerializeTypeLocked(RegistryState& state, const TypeInfo* type, Names onlyFields,
                            Names ignoreFields) {
    if (state.serializeType1s.ContainsKey(type))
        throw platform::Exception(fmt::format("已经添加{0}键，不需要添加了!", type->FullName()));
    // The list is built before anything is registered, so a refused type leaves the registry unchanged.
    Names previousOnly;
    Names previousIgnore;
    bool hadOnly = state.serializeOnly.TryGetValue(type, previousOnly);
    bool hadIgnore = state.serializeIgnore.TryGetValue(type, previousIgnore);
    // BuildMembers reads the filters from the state, so they have to be stored before the list is
    // built. The handler below puts the earlier entries back if building the list or assigning an
    // index throws.
    state.serializeOnly.Set(type, std::move(onlyFields));
    state.serializeIgnore.Set(type, std::move(ignoreFields));
    MemberList members;
    try {
        members = BuildMembers(state, type);
        AddBaseTypeLocked(state, type);
    } catch (...) {
        if (hadOnly)
            state.serializeOnly.Set(type, previousOnly);
        else
            state.serializeOnly.Remove(type);
        if (hadIgnore)
            state.serializeIgnore.Set(type, previousIgnore);
        else
            state.serializeIgnore.Remove(type);
        throw;
    }
    // Replaces a list that GetMembers may have cached before the type was registered, which was
    // built without these filters. Code still holding the old list keeps it through its shared
    // pointer.
    state.map.Set(type, std::move(members));
}

// An empty tag whose sole purpose is to carry a type list, so that the helpers below can deduce
// T... from an argument.
template <class... T>
struct Types {};

// The comma fold runs from left to right, so the order of the tag's types decides their indices.
// Reordering such a list changes the numbers that both peers must agree on.
template <class... T>
void AddBaseTypes(RegistryState& state, Types<T...>) {
    (AddBaseTypeLocked(state, platform::RequireTypeOf<T>()), ...);
}

template <class... T>
void AddArrays(RegistryState& state, Types<T...>) {
    (AddBaseTypeLocked(state, platform::RequireTypeOf<std::vector<T>>()), ...);
}

template <class... T>
void AddLists(RegistryState& state, Types<T...>) {
    (AddBaseTypeLocked(state, platform::RequireTypeOf<platform::List<T>>()), ...);
}

template <class... T>
void AddListsOfArrays(RegistryState& state, Types<T...>) {
    (AddBaseTypeLocked(state, platform::RequireTypeOf<platform::List<std::vector<T>>>()), ...);
}

// The first 15 entries, whose arrays, lists and lists of arrays follow them in the table.
using First15 = Types<int16_t, int32_t, int64_t, uint16_t, uint32_t, uint64_t, float, double, bool, char16_t,
                      std::string, uint8_t, int8_t, platform::DateTime, platform::Decimal>;
// The built-in whole-value members, in the order the cache is filled.
using Builtin15 = Types<uint8_t, int8_t, bool, int16_t, uint16_t, char16_t, int32_t, uint32_t, int64_t,
                        uint64_t, float, double, platform::DateTime, platform::Decimal, std::string>;

// Gives each built-in type a one-element list whose member has no name and no accessors, because
// it stands for the whole value. With these entries in the cache, GetMembers does not send such a
// type to BuildMembers, which would scan it for fields and properties.
template <class... T>
void AddBuiltinMembers(RegistryState& state, Types<T...>) {
    auto add = [&](const TypeInfo* type) {
        auto member = std::make_shared<Member>();
        member->Type = type;
        member->IsPrimitive = true;
        member->TypeCode = type->Code();
        state.map.Set(type, std::make_shared<std::vector<MemberPtr>>(std::vector<MemberPtr>{member}));
    };
    (add(platform::RequireTypeOf<T>()), ...);
}

void AddSerializeBaseTypeLocked(RegistryState& state) {
    RegisterFrameworkTypes();
    // Resolved first, so that a missing model type changes nothing.
    const TypeInfo* operation = RequireType(kOperationName);
    const TypeInfo* operationArray = RequireType(kOperationArrayName);
    const TypeInfo* operationList = RequireType(kOperationListName);

    // On an empty table the entries fall as follows: these 15 take 0-14, the two single types 15
    // and 16, arrays 17-31, lists 32-46, lists of arrays 47-61, the math types 62-75 and the
    // message model 76-78. So int16_t is 0, its array 17, its list 32 and its list of arrays 47.
    AddBaseTypes(state, First15{});
    // Exactly 15 entries must come before this one, because RPC frames write a null parameter as
    // index 15.
    AddBaseTypeLocked(state, platform::RequireTypeOf<platform::DBNull>());
    AddBaseTypeLocked(state, platform::RequireTypeOf<const TypeInfo*>());
    AddArrays(state, First15{});
    AddLists(state, First15{});
    AddListsOfArrays(state, First15{});

    // Drops all cached lists, including those of types outside the default table, which GetMembers
    // rebuilds on demand. It must precede the calls below, since they fill the new map. Lists
    // already handed out stay valid through their shared pointers.
    state.map = System::MyDictionary<const TypeInfo*, MemberList>();
    AddBuiltinMembers(state, Builtin15{});

    const Names none;
    const Names eulerAngles{"eulerAngles"};
    // The two Rect types are the ones here with an only list: whatever else they expose, these
    // four members alone are encoded. The other filters work the opposite way and name what to
    // leave out.
    const Names rect{"x", "y", "width", "height"};
    const Names hex{"hex"};
    AddSerializeTypeLocked(state, platform::RequireTypeOf<Net::Vector2>(), none, none);
    AddSerializeTypeLocked(state, platform::RequireTypeOf<Net::Vector3>(), none, none);
    AddSerializeTypeLocked(state, platform::RequireTypeOf<Net::Vector4>(), none, none);
    AddSerializeTypeLocked(state, platform::RequireTypeOf<Net::Quaternion>(), none, eulerAngles);
    AddSerializeTypeLocked(state, platform::RequireTypeOf<Net::Rect>(), rect, none);
    AddSerializeTypeLocked(state, platform::RequireTypeOf<Net::Color>(), none, hex);
    AddSerializeTypeLocked(state, platform::RequireTypeOf<Net::Color32>(), none, hex);
    AddSerializeTypeLocked(state, platform::RequireTypeOf<platform::Vector2>(), none, none);
    AddSerializeTypeLocked(state, platform::RequireTypeOf<platform::Vector3>(), none, none);
    AddSerializeTypeLocked(state, platform::RequireTypeOf<platform::Vector4>(), none, none);
    AddSerializeTypeLocked(state, platform::RequireTypeOf<platform::Quaternion>(), none, eulerAngles);
    AddSerializeTypeLocked(state, platform::RequireTypeOf<platform::Rect>(), rect, none);
    AddSerializeTypeLocked(state, platform::RequireTypeOf<platform::Color>(), none, hex);
    AddSerializeTypeLocked(state, platform::RequireTypeOf<platform::Color32>(), none, hex);
    AddSerializeTypeLocked(state, operation, none, none);
    AddSerializeTypeLocked(state, operationArray, none, none);
    AddSerializeTypeLocked(state, operationList, none, none);
}

}  // namespace

// Rebuilds the registry under one write lock, so other threads see either the old table or the new
// one. Types the application registered earlier lose their indices and have to be registered again
// afterwards.
bool NetConvertBinary::Init() {
    RegistryState& state = State();
    {
        std::unique_lock lock(state.mutex);
        // On the first run the exclusion attribute has to be known before the default types are
        // added, because BuildMembers consults it for each candidate member.
        if (state.nonSerialized == nullptr) {
            RegisterFrameworkTypes();
            state.nonSerialized = platform::RequireTypeOf<NonSerialized>();
        }
        // Checked before clearing, so that a failed Init leaves the registry as it was.
        RequireType(kOperationName);
        RequireType(kOperationArrayName);
        RequireType(kOperationListName);
        state.serializeTypes.Clear();
        state.serializeType1s.Clear();
        state.serializeOnly.Clear();
        state.serializeIgnore.Clear();
        AddSerializeBaseTypeLocked(state);
        state.nonSerialized = platform::RequireTypeOf<NonSerialized>();
    }
    // Set after the table is complete and the lock released. If anything above throws, the flag
    // keeps its value, so a failed first Init is repeated by the next EnsureInit.
    initialized.store(true, std::memory_order_release);
    return true;
}

void NetConvertBinary::AddSerializeBaseType() {
    EnsureInit();
    RegistryState& state = State();
    std::unique_lock lock(state.mutex);
    AddSerializeBaseTypeLocked(state);
}

void NetConvertBinary::AddBaseType(const TypeInfo* type) {
    if (type == nullptr) throw platform::ArgumentNullException("type");
    // Comes before the lock because a first-use Init takes the same mutex, which is not recursive.
    // The other registry methods keep this order too.
    EnsureInit();
    RegistryState& state = State();
    std::unique_lock lock(state.mutex);
    AddBaseTypeLocked(state, type);
}

void NetConvertBinary::AddSerializeType(const TypeInfo* type, Names onlyFields, Names ignoreFields) {
    if (type == nullptr) throw platform::ArgumentNullException("type");
    EnsureInit();
    RegistryState& state = State();
    std::unique_lock lock(state.mutex);
    AddSerializeTypeLocked(state, type, std::move(onlyFields), std::move(ignoreFields));
}

void NetConvertBinary::AddNetworkType(std::span<const TypeInfo* const> types) {
    // Each type takes the lock separately, so types ahead of a duplicate stay registered, and
    // another thread may obtain indices in between.
    for (const TypeInfo* type : types) AddSerializeType(type);
}

void NetConvertBinary::AddNetworkTypeAssembly(const TypeInfo* value) {
    if (value == nullptr) throw platform::ArgumentNullException("value");
    const platform::ModuleInfo* module = value->Module();
    // A type that belongs to no module is ignored without an error.
    if (module == nullptr) return;
    const platform::ModuleInfo* modules[] = {module};
    AddNetworkAssembly(modules);
}

void NetConvertBinary::AddNetworkAssembly(std::span<const platform::ModuleInfo* const> modules) {
    EnsureInit();
    RegistryState& state = State();
    // Held across all modules, so the new indices form one run with no other thread's types in
    // between. They follow the order of the modules and of the types within each, which must
    // therefore match on both peers.
    std::unique_lock lock(state.mutex);
    for (const platform::ModuleInfo* module : modules) {
        if (module == nullptr) continue;
        for (const TypeInfo* type : module->Types()) {
            if (!type->IsPublic() || type->IsNested() || type->IsAbstract() || type->IsInterface() ||
                type->IsGenericType())
                continue;
            AddBaseTypeLocked(state, type);
        }
    }
}

void NetConvertBinary::MakeNonSerializedAttribute(const TypeInfo* attribute) {
    if (attribute == nullptr) throw platform::ArgumentNullException("attribute");
    EnsureInit();
    RegistryState& state = State();
    std::unique_lock lock(state.mutex);
    // One attribute is in force at a time, and it is read when a list is built. Cached lists are
    // not rebuilt, so this belongs before the first use of the types it should affect.
    state.nonSerialized = attribute;
}

const TypeInfo* NetConvertBinary::IndexToType(uint16_t typeIndex) {
    EnsureInit();
    RegistryState& state = State();
    std::shared_lock lock(state.mutex);
    const TypeInfo* type = nullptr;
    // An unknown index leaves type null, which is the answer for it. On the bare default table
    // that starts at 79.
    state.serializeTypes.TryGetValue(typeIndex, type);
    return type;
}

uint16_t NetConvertBinary::TypeToIndex(const TypeInfo* type) {
    EnsureInit();
    RegistryState& state = State();
    std::shared_lock lock(state.mutex);
    uint16_t index = 0;
    // A null type takes the same path as an unregistered one and raises the same exception, with
    // an empty name in the message.
    if (type == nullptr || !state.serializeType1s.TryGetValue(type, index)) {
        std::string name = type != nullptr ? type->FullName() : std::string();
        throw platform::KeyNotFoundException(fmt::format(
            "没有注册[{0}]类为序列化对象, 请使用NetConvertBinary.AddSerializeType<{1}>()进行注册类型!", name,
            name));
    }
    return index;
}

bool NetConvertBinary::IsRegistered(const TypeInfo* type) {
    EnsureInit();
    RegistryState& state = State();
    std::shared_lock lock(state.mutex);
    return state.serializeType1s.ContainsKey(type);
}

size_t NetConvertBinary::TypeCount() {
    EnsureInit();
    RegistryState& state = State();
    std::shared_lock lock(state.mutex);
    return static_cast<size_t>(state.serializeTypes.Count());
}

// The code picks the one candidate, and the pointer comparison then decides, so a different type
// that reports the same code is answered false. The argument is dereferenced at once and must not
// be null.
bool NetConvertBinary::IsBuiltinValue(const TypeInfo* type) {
    EnsureInit();
    using platform::TypeCode;
    switch (type->Code()) {
        case TypeCode::Byte:
            return type == platform::TypeOf<uint8_t>();
        case TypeCode::SByte:
            return type == platform::TypeOf<int8_t>();
        case TypeCode::Boolean:
            return type == platform::TypeOf<bool>();
        case TypeCode::Int16:
            return type == platform::TypeOf<int16_t>();
        case TypeCode::UInt16:
            return type == platform::TypeOf<uint16_t>();
        case TypeCode::Char:
            return type == platform::TypeOf<char16_t>();
        case TypeCode::Int32:
            return type == platform::TypeOf<int32_t>();
        case TypeCode::UInt32:
            return type == platform::TypeOf<uint32_t>();
        case TypeCode::Int64:
            return type == platform::TypeOf<int64_t>();
        case TypeCode::UInt64:
            return type == platform::TypeOf<uint64_t>();
        case TypeCode::Single:
            return type == platform::TypeOf<float>();
        case TypeCode::Double:
            return type == platform::TypeOf<double>();
        case TypeCode::DateTime:
            return type == platform::TypeOf<platform::DateTime>();
        case TypeCode::Decimal:
            return type == platform::TypeOf<platform::Decimal>();
        case TypeCode::String:
            return type == platform::TypeOf<std::string>();
        default:
            return false;
    }
}

// The type need not be registered: a list can be built for a type that has no index. The returned
// shared pointer stays valid after the lock is released and after Init replaces the cache.
MemberList NetConvertBinary::GetMembers(const TypeInfo* type) {
    if (type == nullptr) throw platform::ArgumentNullException("type");
    EnsureInit();
    RegistryState& state = State();
    {
        std::shared_lock lock(state.mutex);
        MemberList members;
        if (state.map.TryGetValue(type, members)) return members;
    }
    // Built under the write lock: a first use on several threads at once builds one list.
    std::unique_lock lock(state.mutex);
    MemberList members;
    // A shared lock cannot be upgraded, so it was released before the write lock was taken.
    // Another thread may have stored the list in that gap, and this second lookup finds it.
    if (state.map.TryGetValue(type, members)) return members;
    members = BuildMembers(state, type);
    state.map.Set(type, members);
    return members;
}

// Strips containers until a plain type is left and judges that one. A list of int32_t arrays goes
// from list to array to int32_t and is accepted, while a list of Boxed ends at Boxed and is
// refused. BuildMembers calls this under the write lock, so it must not touch the registry.
bool NetConvertBinary::CanSerialized(const TypeInfo* type) {
    static const TypeInfo* typeType = platform::RequireTypeOf<const TypeInfo*>();
    static const TypeInfo* objectType = platform::RequireTypeOf<Boxed>();
    const TypeInfo* t = type;
    while (true) {
        // Null also arrives here from the loop itself, when an array has no element type.
        if (t == nullptr || t == typeType || t == objectType) return false;
        // Strings are exempt from this block, so they need no factory. Types that are not classes
        // skip it as well and go straight to the engine-object test.
        if (t->IsClass() && t->Code() != platform::TypeCode::String) {
            if (t->IsArray()) {
                t = t->ElementType();
                continue;
            }
            if (t->IsConstructedGenericType() && t->GenericArguments().size() == 1) {
                t = t->GenericArguments()[0];
                continue;
            }
            if (t->IsConstructedGenericType() && t->GenericArguments().size() == 2) {
                // Two arguments cannot be followed by one loop variable, hence the recursion. If
                // both pass, the container itself still has to have a factory, unlike arrays and
                // one-argument generics, which the loop has already replaced by their element.
                if (!CanSerialized(t->GenericArguments()[0]) || !CanSerialized(t->GenericArguments()[1]))
                    return false;
            }
            if (!t->HasFactory()) return false;
        }
        const TypeInfo* engineObject = EngineObjectType();
        // Applied to the type left after unwrapping, so a list of engine objects is refused like a
        // single one. With no engine object type available the test is skipped.
        if (engineObject != nullptr && t->IsAssignableTo(engineObject)) return false;
        return true;
    }
}

// Computes the descriptor from fpType alone. The accessors are not set here: BuildMembers attaches
// them afterwards for scanned members.
std::shared_ptr<Member> NetConvertBinary::GetFPMember(const TypeInfo* /*type*/, const TypeInfo* fpType,
                                                      std::string name, bool isClassField) {
    if (fpType == nullptr) throw platform::ArgumentNullException("fpType");
    std::shared_ptr<Member> member = isClassField ? std::make_shared<FPMember>() : std::make_shared<Member>();
    if (fpType->IsArray()) {
        member->ItemType = fpType->ElementType();
        member->IsPrimitive1 = member->ItemType != nullptr && member->ItemType->IsSimple();
    } else if (fpType->IsConstructedGenericType() && fpType->GenericArguments().size() == 1) {
        member->ItemType = fpType->GenericArguments()[0];
        member->IsPrimitive1 = member->ItemType->IsSimple();
    } else if (fpType->IsConstructedGenericType() && fpType->GenericArguments().size() == 2) {
        const TypeInfo* key = fpType->GenericArguments()[0];
        const TypeInfo* value = fpType->GenericArguments()[1];
        member->ItemType = key;
        // ItemType1 keeps the whole value type, while ItemTypes below holds what is inside it. For
        // a dictionary from int32_t to a list of float, ItemType is int32_t, ItemType1 the list
        // and ItemTypes holds float, so IsPrimitive2 describes float and not the list.
        member->ItemType1 = value;
        member->IsPrimitive1 = key->IsSimple();
        const TypeInfo* element = value;
        // Unwraps a single level: for a value that is a list of lists, the element is the inner
        // list. A value that is no container is its own element.
        if (value->IsArray()) {
            element = value->ElementType();
        } else if (value->IsConstructedGenericType() && value->GenericArguments().size() == 1) {
            element = value->GenericArguments()[0];
        }
        member->IsPrimitive2 = element != nullptr && element->IsSimple();
        member->ItemTypes = {element};
    }
    member->name = std::move(name);
    member->IsPrimitive = fpType->IsSimple();
    member->IsEnum = fpType->IsEnum();
    member->IsArray = fpType->IsArray();
    member->IsGenericType = fpType->IsConstructedGenericType();
    member->Type = fpType;
    member->TypeCode = fpType->Code();
    // Strings count as an exception here, and they and all types that are not simple keep defaultV
    // as the descriptor was created with it.
    if (member->IsPrimitive && fpType->Code() != platform::TypeCode::String)
        member->defaultV = fpType->DefaultValue();
    return member;
}

}  // namespace Net::Serialize
