/*
 * Carries a server request through to its outcome: SendRequest starts Run, which waits for the
 * reply and then calls OnTimeout or OnDone on the request object. Both concrete requests treat
 * code 0 as success, store the record from the reply in the player's data, take away one prop and
 * refresh the interface. Their other codes only show a toast.
 */
#include "game/shell/TsRequest.h"

#include "game/data/records/Records.h"
#include "game/shell/GameStateHooks.h"
#include "game/shell/Global.h"
#include "game/shell/PopMessageMananger.h"
#include "game/shell/UIComponent.h"
#include "platform/engine/Console.h"
#include "platform/runtime/Exceptions.h"

namespace game {

namespace {

constexpr const char* kTimeout = "请求操作超时!";

void Toast(const std::string& text) {
    PopMessageMananger::I()->ShowTextMsg(text);
}

// `self` is taken by value so that the coroutine owns a share of the object; a reference could
// dangle once SendRequest has returned.
platform::Task<> Run(std::shared_ptr<TsRequest> self, ProtoType type, RequestPars pars) {
    std::optional<Net::Share::RPCModel> reply = co_await Request(type, std::move(pars));
    if (!reply) {
        platform::Console::LogError(kTimeout);
        self->OnTimeout();
        co_return;
    }
    // The code has to be read before OnDone runs, because the handlers read the record from the
    // same reply as the value that follows it.
    const int32_t code = reply->AsInt();
    self->OnDone(*reply, code);
}

}  // namespace

void TsRequest::OnTimeout() {
    Toast(kTimeout);
}

void TsRequest::SendRequest(std::shared_ptr<TsRequest> self, ProtoType type, RequestPars pars) {
    Run(std::move(self), type, std::move(pars)).Forget();
}

void ReqEquipUp::OnDone(Net::Share::RPCModel& reply, int32_t code) {
    switch (code) {
        case 0: {
            Toast("装备提升成功!");
            auto item = reply.To<std::shared_ptr<Ashgrove::EquipData>>();
            // Thrown before the player's data is touched, so a reply without an item changes
            // neither the bag nor the props.
            if (!item) throw platform::InvalidCastException("装备提升的回复中没有装备");
            const auto& player = Global::player();
            player->equips_data_inbag.Set(item->Id(), item);
            player->RemoveProp(1059, 1);
            // Comes after both changes so that the grid is redrawn from the new item.
            if (IGameStateHooks* hooks = IGameStateHooks::Get()) hooks->RefreshEquipGrid();
            return;
        }
        case -1:
            return Toast("装备不存在!");
        case -2:
            return Toast("装备提升石不足!");
        case -3:
            return Toast("装备品质至少为蓝色!");
        case -4:
            return Toast("基础属性提升只能拥有一条!");
        default:
            return Toast("发生未知错误!");
    }
}

void ReqResetRolePoint::OnDone(Net::Share::RPCModel& reply, int32_t code) {
    switch (code) {
        case 0: {
            Toast("洗点成功!");
            auto role = reply.To<std::shared_ptr<Ashgrove::RoleData>>();
            if (!role) throw platform::InvalidCastException("洗点的回复中没有角色");
            const auto& player = Global::player();
            player->roles_data.Set(role->Rid(), role);
            player->RemoveProp(1032, 1);
            auto* window = SrcFramework::Runtime::Component::UIComponent::GetPanel("UI_RoleInfo");
            // The window may offer two independent interfaces, hence two casts. The attribute
            // panel is refreshed only when the window also implements IRoleInfoRefresh, and both
            // refreshes follow the replaced role record.
            if (auto* info = dynamic_cast<IRoleInfoRefresh*>(window)) {
                info->RefreshRoleUI(true);
                if (auto* panel = dynamic_cast<IAttrPointPanelRefresh*>(window))
                    panel->RefreshAttrPointPanel();
            }
            return;
        }
        case -1:
            return Toast("洗点卡不足!");
        default:
            return Toast("发生未知错误!");
    }
}

}  // namespace game
