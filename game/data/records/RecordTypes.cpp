/*
 * Describes the player's record classes to the runtime's type registry, so that values can be
 * built, read and written by type and member name. RegisterRecordTypes is the entry: inside one
 * guarded call it registers the framework types, then fills the "Ashgrove" module with the
 * enumeration, the row records, the root record and the lists. The row records and the root expand
 * their column lists through the same column macro, which ends in AddColumn. The order of the
 * builder calls matters, because it is the order of the encoded members.
 */
#include "game/data/records/RecordTypes.h"

#include <memory>
#include <mutex>
#include <string>

#include "framework/serialization/FrameworkTypes.h"
#include "game/data/records/UserinfoData.h"
#include "platform/runtime/List.h"
#include "platform/runtime/TypeBuilder.h"

namespace Ashgrove {

namespace {

using platform::Boxed;
using platform::TypeBuilder;

// A column's plain property. Text columns are registered as System.String whose getter gives null for
// null text, so that null travels as an absent member and an empty text as a present one.
template <class Record, class T>
void AddColumn(TypeBuilder<Record>& builder, const char* name, T (Record::*get)() const,
               void (Record::*set)(const T&)) {
    if constexpr (std::is_same_v<T, Text>) {
        // This getter only gives the property its string type; its empty result is never the
        // column's value, as the getter is replaced below.
        builder.Property(name, [](const Record&) { return std::string(); });
        // back() is the property added just above, so no other member may be registered between
        // these two statements.
        const platform::MemberInfo& member =
            platform::TypeInfoEditor::Edit(builder.Type()).declaredMembers.back();
        platform::MemberInfo::Definition& definition = platform::TypeInfoEditor::Edit(&member);
        // The cast from void* is unchecked: `object` must point to a Record of this very type.
        definition.getter = [get](void* object) {
            return detail::BoxColumn((static_cast<Record*>(object)->*get)());
        };
        // The property was added without a setter, so this supplies it. Null becomes null text,
        // and a boxed value that is not a string raises InvalidCastException.
        definition.setter = [set](void* object, const Boxed& value) {
            (static_cast<Record*>(object)->*set)(detail::UnboxColumn<Text>(value));
        };
    } else {
        builder.Property(name, get, set);
    }
}

template <class Record>
TypeBuilder<Record> BeginRecord(platform::ModuleInfo& module) {
    return TypeBuilder<Record>::Class(module, Record::kTypeName);
}

// For a column whose Prop is Coin, this registers "Coin" with &RecordType::Coin and
// &RecordType::SetCoin. The expansion needs an alias named RecordType in the surrounding scope.
#define ASHGROVE_REGISTER_COLUMN(builder, Type, field, Prop, Member) \
    AddColumn<RecordType, ::Ashgrove::Type>(builder, #Prop, &RecordType::Prop, &RecordType::Set##Prop);

// The braces give each record its own RecordType and builder, so the blocks can follow one another
// in one function. A variable named `module` must be in scope.
#define ASHGROVE_REGISTER_ROW_RECORD(Record, index, keyField, KeyProp, COLUMNS) \
    {                                                                           \
        using RecordType = Record;                                              \
        auto builder = BeginRecord<Record>(module);                             \
        builder.Property(#KeyProp, &Record::KeyProp, &Record::Set##KeyProp);    \
        COLUMNS(ASHGROVE_REGISTER_COLUMN, builder)                              \
        builder.Done();                                                         \
    }

void RegisterEnumeration(platform::ModuleInfo& module) {
    std::vector<platform::EnumEntry> entries;
    entries.reserve(kHashProtoEntries.size());
    for (const HashProtoEntry& entry : kHashProtoEntries)
        entries.push_back({std::string(entry.name), static_cast<int64_t>(entry.value)});
    platform::RegisterEnum<AshgroveHashProto>(module, "AshgroveHashProto", std::move(entries));
}

void RegisterRoot(platform::ModuleInfo& module) {
    using U = UserinfoData;
    using Net::Serialize::RegisterMyDictionary;
    // The worn-items array comes before the dictionary that has it as its value type.
    platform::RegisterArray<U::WornItems>(&module);
    RegisterMyDictionary<int32_t, std::shared_ptr<RoleData>>(&module);
    RegisterMyDictionary<int32_t, std::shared_ptr<PropData>>(&module);
    RegisterMyDictionary<int32_t, std::shared_ptr<EquipData>>(&module);
    RegisterMyDictionary<int32_t, U::WornItems>(&module);
    RegisterMyDictionary<int32_t, std::shared_ptr<TaskData>>(&module);

    using RecordType = U;
    auto builder = BeginRecord<U>(module);
    // The fields go in ahead of Id and the columns; moving one changes the encoded member order.
    builder.Field(PLATFORM_MEMBER(U, roles_data))
        .Field(PLATFORM_MEMBER(U, props_data))
        .Field(PLATFORM_MEMBER(U, equips_data_inbag))
        .Field(PLATFORM_MEMBER(U, equips_data_role_wear))
        .Field(PLATFORM_MEMBER(U, task_data))
        .Field(PLATFORM_MEMBER(U, gift))
        .Field(PLATFORM_MEMBER(U, dungeons))
        .Field(PLATFORM_MEMBER(U, level_data))
        .Field(PLATFORM_MEMBER(U, offline_data))
        .Field(PLATFORM_MEMBER(U, underground_data))
        .Field(PLATFORM_MEMBER(U, state_data))
        .Property("Id", &U::Id, &U::SetId);
    ASHGROVE_USERINFODATA_COLUMNS(ASHGROVE_REGISTER_COLUMN, builder)
    builder.Done();
}

}  // namespace

void RegisterRecordTypes() {
    static std::once_flag once;
    // Concurrent first callers wait here until the registration is complete. If it throws, the
    // flag stays unset and the next call runs it again.
    std::call_once(once, [] {
        Net::Serialize::RegisterFrameworkTypes();
        platform::ModuleInfo& module = platform::TypeRegistry::Instance().GetOrAddModule("Ashgrove");
        RegisterEnumeration(module);
        ASHGROVE_ROW_RECORDS(ASHGROVE_REGISTER_ROW_RECORD)
        RegisterRoot(module);
        // Lists of the records that replies and pushes may carry as one value.
        platform::RegisterList<platform::List<std::shared_ptr<RoleData>>>(nullptr, &module);
        platform::RegisterList<platform::List<std::shared_ptr<EquipData>>>(nullptr, &module);
        platform::RegisterList<platform::List<std::shared_ptr<TaskData>>>(nullptr, &module);
    });
}

}  // namespace Ashgrove
