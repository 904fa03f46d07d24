#pragma once

#include <cstdint>
#include <string_view>

namespace game {

// The game's request numbers: each member is 286 plus its position. The same number names the request,
// its answer and, for Chat (287) and SignOut (314), calls the server makes to the client.
enum class ProtoType : uint16_t {
    Login = 286,
    Chat,
    ReqSign,
    ReqNormalLevelReward,
    ReqBoosLevelReward,
    ReqUndergroundLevelReward,
    Equip,
    TakeOff,
    ChangeRoleGridType,
    AddPoint,
    StarLevelUp,
    UpdateProp,
    BuyGood,
    GetEverydayGoods,
    RefreshEverydayGoods,
    SellProp,
    Polish,
    Promote,
    Intensify,
    GetTaskReward,
    FinishTask,
    ExchangeCDK,
    UseProp,
    CreateRole,
    Extract,
    ResolveEquip,
    GetRankList,
    UpgradeSkill,
    SignOut,
    GetCurrency,
    ReqEverydayLevelReward,
    ReqRoleUpgrade,
    ReqRoleReset,
    ReqGetOfflineReward,
    ReqDiamondExchangeCoin,
    ReqSweep,
    Steal,
    ReqInlayGem,
    ReqOpenHole,
    ReqRemoveHole,
    ReqEquipUp,
    ReqResetRolePoint,
};

static_assert(static_cast<uint16_t>(ProtoType::SignOut) == 314);
static_assert(static_cast<uint16_t>(ProtoType::ReqResetRolePoint) == 327);

constexpr uint16_t Number(ProtoType type) {
    return static_cast<uint16_t>(type);
}

// The member's name ("Login"); empty for a number that is not a member.
std::string_view ProtoTypeName(ProtoType type);

}  // namespace game
