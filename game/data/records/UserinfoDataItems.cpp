// The prop stack and currency operations of the root player record.

#include <fmt/format.h>

#include "game/data/config/Tables.h"
#include "game/data/records/UserinfoData.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/NumberParse.h"

namespace Ashgrove {

namespace {

IPlayerItemHooks* itemHooks = nullptr;

// The two break materials a role upgrade consumes.
constexpr int32_t kBreakMaterial = 1042;
constexpr int32_t kBlueBreakMaterial = 1056;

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
    if (type == 1) {
        if (Diamond() < count) return false;
        SetDiamond(Diamond() - count);
        return true;
    }
    if (type == 0) {
        if (Coin() < count) return false;
        SetCoin(Coin() - count);
        return true;
    }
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
    if (count <= 0) return true;
    std::shared_ptr<PropData> stack = props_data.GetValueOrDefault(propID);
    return stack != nullptr && stack->Count() >= count;
}

bool UserinfoData::isExchangeEnough(const std::vector<std::string>& str) const {
    for (const std::string& entry : str) {
        // "kind_count"; a text without "_" fails to parse like a missing count.
        const size_t cut = entry.find('_');
        const size_t end = cut == std::string::npos ? std::string::npos : entry.find('_', cut + 1);
        const int32_t kind = platform::ParseInteger<int32_t>(std::string_view(entry).substr(0, cut));
        const int32_t count = platform::ParseInteger<int32_t>(
            cut == std::string::npos ? std::string_view()
                                     : std::string_view(entry).substr(cut + 1, end - cut - 1));
        if (kind == 1) {
            if (Diamond() < count) return false;
        } else if (kind == 0) {
            if (Coin() < count) return false;
        } else if (!isPropEnough(kind, count)) {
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

void UserinfoData::RoleLevelUp(int32_t roleID) {
    const std::shared_ptr<RoleData>& role = roles_data[roleID];
    role->SetLevel(static_cast<int16_t>(role->Level() + 1));
    role->SetTalentPoint(role->TalentPoint() + 1);
}

void UserinfoData::ShowGain(int32_t pid, int32_t count, const char* title) const {
    IPlayerItemHooks& hooks = RequireHooks();
    const auto& row = hooks.Tables().TBProp[pid];
    hooks.ShowPropGain(row->SpriteName(), fmt::format("{0}\nx{1}", row->Name(), count), title);
    hooks.RedrawPropViews();
}

std::shared_ptr<PropData> UserinfoData::AddProp(int32_t pid, int32_t count) {
    if (count <= 0) return nullptr;
    RequireHooks();
    std::shared_ptr<PropData> stack = props_data.GetValueOrDefault(pid);
    if (stack != nullptr) {
        stack->SetCount(stack->Count() + count);
        ShowGain(pid, count, "获得新道具!");
        return stack;
    }
    stack = std::make_shared<PropData>();
    stack->SetUid(Uid());
    stack->SetPid(pid);
    stack->SetCount(count);
    props_data.Add(stack->Pid(), stack);
    ShowGain(pid, count, "获得道具!");
    return stack;
}

bool UserinfoData::RemoveProp(int32_t pid, int32_t count) {
    std::shared_ptr<PropData> stack = props_data.GetValueOrDefault(pid);
    if (stack == nullptr) return false;
    if (count < stack->Count()) {
        stack->SetCount(stack->Count() - count);
    } else if (count == stack->Count()) {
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
            const cfg::IntList& counts = good->Count();
            for (size_t i = 0; i < props.size(); ++i) {
                if (i >= counts.size())
                    throw platform::IndexOutOfRangeException("Index was outside the bounds of the array.");
                AddProp(props[i], counts[i]);
            }
            return;
        }
        case ShopType::Exchange:
            AddProp(RequireHooks().Tables().TBExchange[good_id]->PropId(), count);
            return;
        default:
            return;
    }
}

}  // namespace Ashgrove
