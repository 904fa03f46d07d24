// The prop stack and currency operations of the root player record.

#include <climits>

#include <fmt/format.h>

#include "game/data/config/EntryText.h"
#include "game/data/config/Tables.h"
#include "game/data/records/UserinfoData.h"
#include "platform/engine/Console.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/NumberParse.h"

namespace Ashgrove {

namespace {

// One pointer for the whole process, shared by every UserinfoData. It is not owned: whoever sets
// it must keep the object alive until it is replaced or set to null.
IPlayerItemHooks* itemHooks = nullptr;

// The two break materials a role upgrade consumes.
constexpr int32_t kBreakMaterial = 1042;
constexpr int32_t kBlueBreakMaterial = 1056;

// Turns a null pointer into an exception, so callers can use the result without a check of their
// own.
IPlayerItemHooks& RequireHooks() {
    if (itemHooks == nullptr) throw platform::InvalidOperationException("The player item hooks are not set.");
    return *itemHooks;
}

}  // namespace

void UserinfoData::SetItemHooks(IPlayerItemHooks* hooks) {
    itemHooks = hooks;
}

IPlayerItemHooks* UserinfoData::ItemHooks() {
    return itemHooks;
}

bool UserinfoData::CostCurrencyByType(int32_t type, int32_t count) {
    if (count < 0) {
        // A negative price would pay the player.
        platform::Console::LogError(
            fmt::format("CostCurrencyByType: refused the negative amount {0} of type {1}", count, type));
        return false;
    }
    if (type == 1) {
        // The test comes before the write, so a refused payment leaves the balance as it was. With
        // 50 diamonds, a count of 30 leaves 20, 50 leaves 0, and 60 returns false with 50 still
        // held.
        if (Diamond() < count) return false;
        SetDiamond(Diamond() - count);
        return true;
    }
    if (type == 0) {
        if (Coin() < count) return false;
        SetCoin(Coin() - count);
        return true;
    }
    // True here means only that nothing was refused; no balance has changed.
    return true;
}

bool UserinfoData::isCoinEnough(int64_t count) const {
    return Coin() >= count;
}

bool UserinfoData::isDiamondEnough(int64_t count) const {
    return Diamond() >= count;
}

bool UserinfoData::isExpballEnough(int64_t count) const {
    return Expball() >= count;
}

bool UserinfoData::isPropEnough(int32_t propID, int32_t count) const {
    // A requirement of nothing is met even without a stack, so callers can pass an unused cost as
    // 0.
    if (count <= 0) return true;
    std::shared_ptr<PropData> stack = props_data.GetValueOrDefault(propID);
    return stack != nullptr && stack->Count() >= count;
}

// Reads balances and stacks without changing them, and stops at the first entry that cannot be
// met. "1_50" needs 50 diamonds, "0_200" needs 200 coins and "1042_3" needs a stack of at least 3
// of prop 1042. An empty list is affordable.
bool UserinfoData::isExchangeEnough(const std::vector<std::string>& str) const {
    for (const std::string& entry : str) {
        // The shipped tables' entry texts are checked when they load.
        const cfg::EntryText cost = cfg::EntryText::Parse(entry);
        if (cost.kind == 1) {
            if (Diamond() < cost.count) return false;
        } else if (cost.kind == 0) {
            if (Coin() < cost.count) return false;
        } else if (!isPropEnough(cost.kind, cost.count)) {
            return false;
        }
    }
    return true;
}

bool UserinfoData::canUpgradeRole(int64_t needCoin, int64_t needExpball, int32_t breakCount,
                                  int32_t bluebreakCount) const {
    return Coin() >= needCoin && Expball() >= needExpball && isPropEnough(kBreakMaterial, breakCount) &&
           isPropEnough(kBlueBreakMaterial, bluebreakCount);
}

// Changes only the role; it neither checks nor takes the cost, which canUpgradeRole tests
// separately.
void UserinfoData::RoleLevelUp(int32_t roleID) {
    const std::shared_ptr<RoleData>& role = roles_data[roleID];
    // The addition is done in int, and the cast brings it back to 16 bits for the column.
    role->SetLevel(static_cast<int16_t>(role->Level() + 1));
    role->SetTalentPoint(role->TalentPoint() + 1);
}

// Shows the amount gained, not the stack's new total: a count of 5 puts "x5" on the line under the
// prop's name. Call it after the stack has changed, because it also redraws the prop views.
void UserinfoData::ShowGain(int32_t pid, int32_t count, const char* title) const {
    IPlayerItemHooks& hooks = RequireHooks();
    const auto& row = hooks.Tables().TBProp[pid];
    hooks.ShowPropGain(row->SpriteName(), fmt::format("{0}\nx{1}", row->Name(), count), title);
    hooks.RedrawPropViews();
}

std::shared_ptr<PropData> UserinfoData::AddProp(int32_t pid, int32_t count) {
    if (count <= 0) return nullptr;
    // The row first: a prop id without one raises before any stack changes.
    RequireHooks().Tables().TBProp[pid];
    std::shared_ptr<PropData> stack = props_data.GetValueOrDefault(pid);
    if (stack != nullptr) {
        int32_t total = stack->Count();
        // Compares by subtraction because total + count could overflow; count is positive here, so
        // the subtraction cannot. With 2147483640 held and 10 added, the limit is 2147483637, so
        // the stack is set to 2147483647.
        if (total > INT32_MAX - count) {
            platform::Console::LogError(
                fmt::format("AddProp: the stack of prop {0} holds {1}; adding {2} stops at {3}", pid, total,
                            count, INT32_MAX));
            total = INT32_MAX;
        } else {
            total += count;
        }
        stack->SetCount(total);
        ShowGain(pid, count, "获得新道具!");
        return stack;
    }
    // The record is filled in before it joins the map, so the map does not hold a stack without
    // its Pid or Count.
    stack = std::make_shared<PropData>();
    stack->SetUid(Uid());
    stack->SetPid(pid);
    stack->SetCount(count);
    props_data.Add(stack->Pid(), stack);
    ShowGain(pid, count, "获得道具!");
    return stack;
}

bool UserinfoData::RemoveProp(int32_t pid, int32_t count) {
    if (count < 0) {
        // Taking a negative count would add props.
        platform::Console::LogError(
            fmt::format("RemoveProp: refused the negative count {0} of prop {1}", count, pid));
        return false;
    }
    std::shared_ptr<PropData> stack = props_data.GetValueOrDefault(pid);
    // Without a stack even a count of 0 returns false, whereas isPropEnough accepts it.
    if (stack == nullptr) return false;
    // From a stack of 5, taking 3 leaves 2, taking 5 removes the entry, and taking 6 changes
    // nothing and returns false.
    if (count < stack->Count()) {
        stack->SetCount(stack->Count() - count);
    } else if (count == stack->Count()) {
        // The entry is removed rather than kept at 0, so a later AddProp of this pid creates a new
        // record.
        props_data.Remove(pid);
    } else {
        return false;
    }
    RequireHooks().RedrawPropViews();
    return true;
}

void UserinfoData::AddByShopType(ShopType type, int32_t good_id, int32_t count,
                                 const std::vector<platform::Boxed>& /*pars*/) {
    switch (type) {
        case ShopType::Prop:
            AddProp(RequireHooks().Tables().TBGood[good_id]->PropId(), count);
            return;
        case ShopType::EveryDay: {
            // A daily good grants its listed bundle whatever `count` says.
            const auto& good = RequireHooks().Tables().TBEveryDay_Good[good_id];
            const cfg::IntList& props = good->PropDatalist();
            // The two lists run in parallel: props 1042 and 1056 with counts 2 and 1 grant two of
            // the first and one of the second.
            const cfg::IntList& counts = good->Count();
            for (size_t i = 0; i < props.size(); ++i) {
                // A count list shorter than the prop list raises at the first prop without a
                // count; surplus counts are ignored.
                if (i >= counts.size())
                    throw platform::IndexOutOfRangeException("Index was outside the bounds of the array.");
                AddProp(props[i], counts[i]);
            }
            return;
        }
        case ShopType::Exchange:
            AddProp(RequireHooks().Tables().TBExchange[good_id]->PropId(), count);
            return;
        // Equipment goods end here, leaving the bag on this copy unchanged.
        default:
            return;
    }
}

}  // namespace Ashgrove
