/*
 * Describes the display records to the platform's type registry, each as a type name and a list of
 * fields. One pass registers the player records, then the five rows field by field, then the list
 * and dictionary types built on those rows. The Field calls follow the order of the struct
 * members, which is the encoding order, so a new member needs a call at the same place in its
 * chain.
 */
#include "game/data/records/DisplayRecords.h"

#include <mutex>

#include "framework/serialization/FrameworkTypes.h"
#include "game/data/records/RecordTypes.h"
#include "platform/runtime/List.h"
#include "platform/runtime/TypeBuilder.h"

namespace game {

void RegisterDisplayRecordTypes() {
    static std::once_flag once;
    // Callers that arrive during the first run wait for it to finish, so the types are there when
    // the call returns. If the lambda throws, the flag stays unset and the next call runs it
    // again.
    std::call_once(once, [] {
        Ashgrove::RegisterRecordTypes();
        platform::ModuleInfo& module = platform::TypeRegistry::Instance().GetOrAddModule("Game");
        using platform::TypeBuilder;
        TypeBuilder<GoodInfo>::Class(module, GoodInfo::kTypeName)
            .Field(PLATFORM_MEMBER(GoodInfo, ID))
            .Field(PLATFORM_MEMBER(GoodInfo, hasBuy))
            .Done();
        TypeBuilder<ChatInfo>::Class(module, ChatInfo::kTypeName)
            .Field(PLATFORM_MEMBER(ChatInfo, uid))
            .Field(PLATFORM_MEMBER(ChatInfo, nick))
            .Field(PLATFORM_MEMBER(ChatInfo, text))
            .Done();
        TypeBuilder<LevelRank>::Class(module, LevelRank::kTypeName)
            .Field(PLATFORM_MEMBER(LevelRank, Uid))
            .Field(PLATFORM_MEMBER(LevelRank, NickName))
            .Field(PLATFORM_MEMBER(LevelRank, Level))
            .Done();
        // The data field is a shared EquipData, a player record, which is why RegisterRecordTypes
        // runs before this chain.
        TypeBuilder<EquipRank>::Class(module, EquipRank::kTypeName)
            .Field(PLATFORM_MEMBER(EquipRank, Uid))
            .Field(PLATFORM_MEMBER(EquipRank, NickName))
            .Field(PLATFORM_MEMBER(EquipRank, data))
            .Done();
        TypeBuilder<UnderGroundRank>::Class(module, UnderGroundRank::kTypeName)
            .Field(PLATFORM_MEMBER(UnderGroundRank, Uid))
            .Field(PLATFORM_MEMBER(UnderGroundRank, NickName))
            .Field(PLATFORM_MEMBER(UnderGroundRank, Tier))
            .Done();
        // The container types come after their element types.
        platform::RegisterList<GoodInfoList>(nullptr, &module);
        // The rank replies' maps travel as the platform's generic dictionary; the framework's map keeps
        // their entry order.
        using Net::System::MyDictionary;
        platform::RegisterDictionary<MyDictionary<int32_t, std::shared_ptr<LevelRank>>>(nullptr, &module);
        platform::RegisterDictionary<MyDictionary<int32_t, std::shared_ptr<EquipRank>>>(nullptr, &module);
        platform::RegisterDictionary<MyDictionary<int32_t, std::shared_ptr<UnderGroundRank>>>(nullptr,
                                                                                              &module);
    });
}

}  // namespace game
