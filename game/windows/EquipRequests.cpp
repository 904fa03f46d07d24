/*
 * Runs the equipment requests as coroutines that send, wait, and apply the result when the server
 * answers 0. The socket requests end in FinishSocket, while resolving has its own path through
 * Resolve. Both look the item up again after the wait, since the bag may have changed while the
 * request was out. The player record is updated first and the bag or grid redrawn after it, so the
 * views read the new state. EquipStateHooks makes resolving and redrawing reachable through
 * IGameStateHooks once InstallHooks has run.
 */
#include "game/windows/EquipRequests.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "game/data/records/UserinfoData.h"
#include "game/shell/GameStateHooks.h"
#include "game/shell/Global.h"
#include "game/shell/PopMessageMananger.h"
#include "game/shell/Requests.h"
#include "game/shell/RoleManager.h"
#include "game/shell/UIComponent.h"
#include "game/shell/battle/GameManager.h"
#include "game/windows/EquipGridMgr.h"
#include "platform/engine/Console.h"

namespace game {
namespace {

using Ashgrove::EquipData;
using SrcFramework::Runtime::Component::UIComponent;

void Toast(const std::string& text) {
    PopMessageMananger::I()->ShowTextMsg(text);
}

std::shared_ptr<EquipData> BagItem(int32_t equipID) {
    std::shared_ptr<EquipData> item;
    // A failed lookup leaves item null, so callers get the same result for a missing player and a
    // missing item.
    if (const auto& player = Global::player()) player->equips_data_inbag.TryGetValue(equipID, item);
    return item;
}

// The texts of one socket request.
struct SocketTexts {
    const char* success;
    // Shown for -2; null: nothing.
    const char* minusTwo;
    const char* timeout;
};

// The common end of the three socket requests: the code decides, 0 stores the new socket text of the
// item (still in the bag) and redraws the bag's details. `beforeStore` runs first on success.
template <class BeforeStore>
bool FinishSocket(std::optional<Net::Share::RPCModel>& reply, int32_t equipID, const SocketTexts& texts,
                  BeforeStore beforeStore) {
    if (!reply) {
        platform::Console::LogError(texts.timeout);
        return false;
    }
    const int32_t code = reply->AsInt();
    if (code == -1) Toast("装备不存在!");
    if (code == -2 && texts.minusTwo != nullptr) Toast(texts.minusTwo);
    if (code != 0) return false;
    // Runs before the bag lookup, so an inlaid gem is taken from the player even when the item has
    // left the bag in the meantime.
    beforeStore();
    const std::string holes = reply->AsString();
    const auto item = BagItem(equipID);
    if (item == nullptr) {
        // Resolved while the request was out: there is nothing left to update.
        platform::Console::LogWarning(fmt::format("装备{0}已不在背包中, 孔位未更新", equipID));
        return false;
    }
    item->SetHoles(holes);
    // dynamic_cast turns a null panel into null, so an absent bag window or one of another type
    // only skips the redraw; the record already holds the new sockets.
    if (auto* bag = dynamic_cast<IBagEquipInfo*>(UIComponent::GetPanel("UI_Bag"))) bag->ShowEquipInfo(item);
    Toast(texts.success);
    return true;
}

platform::Task<> Resolve(int32_t equipID, int32_t quality) {
    RequestPars pars{platform::Boxed::From(equipID)};
    auto reply = co_await Request(ProtoType::ResolveEquip, std::move(pars));
    if (!reply) {
        platform::Console::LogError("OnResolveClick超时");
        co_return;
    }
    const int32_t code = reply->AsInt();
    if (code == -1) {
        Toast("装备已经不存在");
        co_return;
    }
    if (code != 0) {
        platform::Console::LogError("未知错误");
        co_return;
    }
    const auto& player = Global::player();
    // The item that ResolveEquip tested may be gone by now; in that case no material is granted.
    const auto item = BagItem(equipID);
    if (player == nullptr || item == nullptr) {
        platform::Console::LogWarning(fmt::format("分解的装备{0}已不在背包中", equipID));
        co_return;
    }
    // The whole refund is worked out before the record changes, so a success is applied whole.
    bool missing = false;
    const int32_t refund = item->Enhance() >= 1 ? EquipRequests::EnhanceRefund(item->Enhance(), missing) : 0;
    if (missing)
        platform::Console::LogError(fmt::format("强化消耗表缺少强化{0}以内的行或材料{1}, 按0返还",
                                                item->Enhance(), EquipRequests::kEnhanceMaterial));
    player->equips_data_inbag.Remove(equipID);
    // The count is the quality itself, so quality 4 adds 4 of prop 1033.
    player->AddProp(EquipRequests::kResolveMaterial, quality);
    if (refund > 0) player->AddProp(EquipRequests::kEnhanceMaterial, refund);
    if (IGameStateHooks* hooks = IGameStateHooks::Get()) hooks->RefreshEquipGrid();
}

// Each override only forwards, so a resolve that arrives through the hook passes the same lock
// test as a direct call.
class EquipStateHooks final : public IGameStateHooks {
public:
    void CreateNewRole(const std::shared_ptr<Ashgrove::RoleData>& data) override {
        RoleManager::I()->CreateNewRole(data);
    }
    void ResolveEquip(int32_t id, int32_t quality) override { EquipRequests::ResolveEquip(id, quality); }
    void RefreshEquipGrid() override { EquipGridMgr::RefreshShown(); }
};

}  // namespace

void EquipRequests::InstallHooks() {
    // The static object outlives this call, so the pointer given to Set stays valid; calling again
    // registers the same object.
    static EquipStateHooks hooks;
    IGameStateHooks::Set(&hooks);
}

// This function sets missing but does not clear it, so the caller has to pass it in as false.
int32_t EquipRequests::EnhanceRefund(int32_t enhance, bool& missing) {
    if (enhance < 1) return 0;
    // The rows are walked once instead of counting to `enhance`, which comes from the record.
    const int64_t last = int64_t{enhance} + kFirstEnhanceRow - 1;
    int64_t found = 0;
    int64_t sum = 0;
    for (const auto& row : Global::tables().TBEquipConsume.DataList()) {
        if (row->ID() < kFirstEnhanceRow || row->ID() > last) continue;
        ++found;
        int32_t count = 0;
        if (row->PropsDic().TryGetValue(kEnhanceMaterial, count))
            sum += count;
        else
            missing = true;
    }
    // Detects gaps by count, which relies on row IDs being unique: with enhance 3 and only rows 10
    // and 12 present, found is 2 and missing becomes true.
    if (found < enhance) missing = true;
    // The 64-bit sum is clamped before narrowing, so an oversized total becomes the largest 32-bit
    // value and a negative one becomes 0.
    return static_cast<int32_t>(std::clamp<int64_t>(sum, 0, std::numeric_limits<int32_t>::max()));
}

void EquipRequests::ResolveEquip(int32_t equipID, int32_t quality) {
    const auto item = BagItem(equipID);
    if (item == nullptr) return;
    // The lock is tested only before sending; Resolve does not look at it again when the answer
    // comes.
    if (item->Islock() == 1) {
        Toast("装备已锁定, 无法分解!");
        return;
    }
    Resolve(equipID, quality).Forget();
}

platform::Task<bool> EquipRequests::ReqOpenHole(int32_t equipID) {
    const auto& player = Global::player();
    // Spares a request that is bound to fail by the local balance; the server may still answer -2,
    // which shows the same text.
    if (player == nullptr || player->Diamond() < kOpenHoleDiamonds) {
        Toast("钻石不足");
        co_return false;
    }
    RequestPars pars{platform::Boxed::From(equipID)};
    auto reply = co_await Request(ProtoType::ReqOpenHole, std::move(pars));
    co_return FinishSocket(reply, equipID, {"开孔成功!", "钻石不足", "ReqOpenHole超时！"}, [] {});
}

platform::Task<bool> EquipRequests::ReqInlayGem(int32_t equipID, int32_t gemID, int32_t index) {
    const auto& player = Global::player();
    if (player == nullptr || !player->isPropEnough(gemID, 1)) {
        Toast("宝石不足!");
        co_return false;
    }
    RequestPars pars{platform::Boxed::From(equipID), platform::Boxed::From(gemID),
                     platform::Boxed::From(index)};
    auto reply = co_await Request(ProtoType::ReqInlayGem, std::move(pars));
    co_return FinishSocket(reply, equipID, {"镶嵌成功!", "宝石不足!", "ReqInlayGem超时！"}, [gemID] {
        // The gem is removed only after a 0 from the server, and the player is fetched anew
        // because this runs after the wait.
        if (const auto& current = Global::player()) current->RemoveProp(gemID, 1);
    });
}

platform::Task<bool> EquipRequests::ReqRemoveHole(int32_t equipID, int32_t index) {
    RequestPars pars{platform::Boxed::From(equipID), platform::Boxed::From(index)};
    auto reply = co_await Request(ProtoType::ReqRemoveHole, std::move(pars));
    // Nothing is tested locally here, and the null text means that a -2 returns false without a
    // toast.
    co_return FinishSocket(reply, equipID, {"拆除成功!", nullptr, "ReqRemoveHole超时！"}, [] {});
}

bool EquipRequests::QuickResolveState() {
    return SrcFramework::GameManager::I()->isQuickResolveState;
}

void EquipRequests::SetQuickResolveState(bool value) {
    // Clearing needs no manager: a new one starts with the flag clear (and a page hidden while the scene
    // goes down must not make one).
    if (!value) {
        for (auto* manager : SrcFramework::GameManager::FindInstances()) manager->isQuickResolveState = false;
        return;
    }
    SrcFramework::GameManager::I()->isQuickResolveState = true;
}

}  // namespace game
