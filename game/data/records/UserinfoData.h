#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/base/collections/MyDictionary.h"
#include "game/data/records/PlayerItemHooks.h"
#include "game/data/records/Records.h"
#include "game/data/records/ShopType.h"

namespace Ashgrove {

// The root of the player's model: one row of the server's user table carrying, in eleven public
// fields, every other record of the player. Decoded whole from the login reply and held by the game
// state for the session; every window reads and changes this one object. The maps walk in insertion
// order, an entry inserted after removals taking the place of the most recently removed one (the
// framework map's own order), which is the order the prop and equipment grids show. Main thread only.
class UserinfoData final : public RecordRow {
    ASHGROVE_RECORD_MEMBERS(UserinfoData, id, Id, ASHGROVE_USERINFODATA_COLUMNS)

public:
    template <class V>
    using Map = Net::System::MyDictionary<int32_t, V>;
    // The six items a role wears, slot index = the item's Equip_type; an empty slot is null.
    using WornItems = std::vector<std::shared_ptr<EquipData>>;
    static constexpr size_t kWornSlots = 6;

    // Roles by Rid.
    Map<std::shared_ptr<RoleData>> roles_data;
    // One stack per prop id (Pid); changed only through AddProp and RemoveProp.
    Map<std::shared_ptr<PropData>> props_data;
    // Bag equipment by Id (worn items are not here).
    Map<std::shared_ptr<EquipData>> equips_data_inbag;
    // Worn equipment by the role's Rid.
    Map<WornItems> equips_data_role_wear;
    // Tasks by Tid.
    Map<std::shared_ptr<TaskData>> task_data;
    // The one-row records; absent until the login reply brings them.
    std::shared_ptr<GiftData> gift;
    std::shared_ptr<DungeonData> dungeons;
    std::shared_ptr<LevelData> level_data;
    std::shared_ptr<OfflineData> offline_data;
    std::shared_ptr<UndergroundData> underground_data;
    std::shared_ptr<StateData> state_data;

    // ---- Prop and currency operations (UserinfoDataItems.cpp). None of them sends anything. --------
    // The props, toasts and redraws go through the hooks the shell sets; operations that need them
    // raise InvalidOperationException while none is set.
    static void SetItemHooks(IPlayerItemHooks* hooks);
    static IPlayerItemHooks* ItemHooks();

    // Pays `count` of currency `type` (1 diamonds, 0 coins) when enough is held; any other type pays
    // nothing and succeeds. A negative count is refused (false) with a log line.
    bool CostCurrencyByType(int32_t type, int32_t count);
    bool isCoinEnough(int64_t count) const;
    bool isDiamondEnough(int64_t count) const;
    bool isExpballEnough(int64_t count) const;
    // True for a count of 0 or less; otherwise a stack of propID holding at least count.
    bool isPropEnough(int32_t propID, int32_t count) const;
    // Every "kind_count" entry affordable: kind 0 coins, 1 diamonds, any other a prop id. An entry that
    // is no kind_count raises (cfg::EntryText::Parse); the shipped tables' entries are checked on load.
    bool isExchangeEnough(const std::vector<std::string>& str) const;
    // Coins, experience balls and the two break materials (props 1042 and 1056) of a role upgrade.
    bool canUpgradeRole(int64_t needCoin, int64_t needExpball, int32_t breakCount,
                        int32_t bluebreakCount) const;
    // The owned role's Level and TalentPoint each + 1; a role not owned raises KeyNotFoundException.
    void RoleLevelUp(int32_t roleID);
    // Adds `count` props to the stack of `pid` (created when missing), toasts the gain and redraws the
    // prop views; null without any of it when count is 0 or less. A pid without a prop row raises
    // before anything changes; a stack that would pass 2^31 - 1 stops there, with a log line.
    std::shared_ptr<PropData> AddProp(int32_t pid, int32_t count);
    // Takes `count` props of `pid`, removing the stack when it empties; false, with nothing changed and
    // nothing redrawn, without a stack, with too few, or for a negative count (logged).
    bool RemoveProp(int32_t pid, int32_t count);
    // Grants a bought good on this copy: its prop(s), by the shop's table; nothing for equipment goods.
    // `pars` is not read.
    void AddByShopType(ShopType type, int32_t good_id, int32_t count,
                       const std::vector<platform::Boxed>& pars);

private:
    void ShowGain(int32_t pid, int32_t count, const char* title) const;
};

}  // namespace Ashgrove
