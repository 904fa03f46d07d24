/*
 * Carries the game's numbered requests to the network client and gives their numbers readable
 * names. Request and SendOneWay both look the client up through RequestClient at the moment of the
 * call, so neither keeps a pointer between calls. Request suspends its caller until the call has
 * ended and hands back a reply ready to be read, while SendOneWay returns without any result.
 */
#include "game/shell/Requests.h"

#include <array>

#include "framework/client/core/ClientBase.h"
#include "framework/client/manager/ClientManager.h"
#include "framework/serialization/share/NetCmd.h"

namespace game {

namespace {

// Indexed by number minus 286, so the order must match the enum exactly: Chat, 287, is entry 1. A
// new request needs its name at the same position here.
constexpr std::array<std::string_view, 42> kNames = {"Login",
                                                     "Chat",
                                                     "ReqSign",
                                                     "ReqNormalLevelReward",
                                                     "ReqBoosLevelReward",
                                                     "ReqUndergroundLevelReward",
                                                     "Equip",
                                                     "TakeOff",
                                                     "ChangeRoleGridType",
                                                     "AddPoint",
                                                     "StarLevelUp",
                                                     "UpdateProp",
                                                     "BuyGood",
                                                     "GetEverydayGoods",
                                                     "RefreshEverydayGoods",
                                                     "SellProp",
                                                     "Polish",
                                                     "Promote",
                                                     "Intensify",
                                                     "GetTaskReward",
                                                     "FinishTask",
                                                     "ExchangeCDK",
                                                     "UseProp",
                                                     "CreateRole",
                                                     "Extract",
                                                     "ResolveEquip",
                                                     "GetRankList",
                                                     "UpgradeSkill",
                                                     "SignOut",
                                                     "GetCurrency",
                                                     "ReqEverydayLevelReward",
                                                     "ReqRoleUpgrade",
                                                     "ReqRoleReset",
                                                     "ReqGetOfflineReward",
                                                     "ReqDiamondExchangeCoin",
                                                     "ReqSweep",
                                                     "Steal",
                                                     "ReqInlayGem",
                                                     "ReqOpenHole",
                                                     "ReqRemoveHole",
                                                     "ReqEquipUp",
                                                     "ReqResetRolePoint"};
// Checks the length only: 327 - 286 + 1 = 42. Two swapped names would still compile, and a member
// added after the last one needs this line changed too.
static_assert(kNames.size() == Number(ProtoType::ReqResetRolePoint) - Number(ProtoType::Login) + 1);

}  // namespace

std::string_view ProtoTypeName(ProtoType type) {
    // Both numbers are promoted to int before the subtraction, so a value below 286 gives a
    // negative index instead of wrapping round: 285 gives -1 and 328 gives 42, and both end as an
    // empty name.
    const int index = Number(type) - Number(ProtoType::Login);
    if (index < 0 || index >= static_cast<int>(kNames.size())) return {};
    return kNames[static_cast<size_t>(index)];
}

Net::Client::ClientBase* RequestClient() {
    // The current client wins even when a manager exists; the manager is asked only when there is
    // none.
    if (Net::Client::ClientBase* current = Net::Client::ClientBase::Instance()) return current;
    if (auto* manager = Net::Component::ClientManager::I()) return manager->client().get();
    return nullptr;
}

// The values are taken by value because a coroutine may outlive the caller's arguments; they are
// then moved on into the call.
platform::Task<std::optional<Net::Share::RPCModel>> Request(ProtoType type, RequestPars pars) {
    Net::Client::ClientBase* client = RequestClient();
    // Having no client looks the same to the caller as having no answer: both give an empty
    // optional.
    if (client == nullptr) co_return std::nullopt;
    const std::shared_ptr<Net::Share::RPCModelTask> task =
        co_await client->Call(Number(type), std::move(pars));
    // The call can end without an answer, so the task is tested for both null and completion
    // before its model is read.
    if (!task || !task->IsCompleted()) co_return std::nullopt;
    // This is a copy, so resetting the cursor leaves the task's own model as it was. Readers take
    // values in order from the cursor, which has to start at 0 for the result code to come first.
    Net::Share::RPCModel reply = task->model;
    reply.parsIndex = 0;
    co_return reply;
}

void SendOneWay(ProtoType type, RequestPars pars) {
    // Without a client the request is dropped silently, so a caller that must know the outcome
    // should use Request.
    if (Net::Client::ClientBase* client = RequestClient())
        client->SendRT(Net::Share::NetCmd::CallRpc, Number(type), std::move(pars));
}

}  // namespace game
