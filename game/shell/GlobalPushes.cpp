// The game-state holder's server pushes. Every push is outside input: what it names is checked before
// it is used (a value of its column's kind, a row the tables know, a well-formed prop part) and a push
// that fails is logged and dropped, keeping what earlier parts already applied.

#include <string_view>

#include <fmt/format.h>

#include "game/data/constants/Configs.h"
#include "game/data/records/Records.h"
#include "game/shell/EventComponent.h"
#include "game/shell/GameStateHooks.h"
#include "game/shell/Global.h"
#include "game/shell/PopMessageMananger.h"
#include "game/shell/PropText.h"
#include "game/shell/RoleManager.h"
#include "game/shell/UIComponent.h"
#include "game/shell/ui/PopMsg.h"
#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"

namespace game {

using Ashgrove::UserinfoData;
using platform::Boxed;
using platform::Console;
using Column = AshgroveHashProto;
using SrcFramework::Runtime::Component::EventComponent;
using SrcFramework::Runtime::Component::UIComponent;

namespace {

void Drop(std::string_view push, const std::string& why) {
    Console::LogError(fmt::format("推送{0}已丢弃: {1}", push, why));
}

// The player record a push applies to; null (logged) before login.
UserinfoData* Player(std::string_view push) {
    UserinfoData* player = Global::player().get();
    if (player == nullptr) Drop(push, "尚未登录");
    return player;
}

// The window of that name when it is open, as the interface the holder calls.
template <class Interface>
Interface* OpenWindow(std::string_view name) {
    return dynamic_cast<Interface*>(UIComponent::GetPanel(name));
}

void RefreshWindow(std::string_view name) {
    if (auto* window = OpenWindow<IRefreshUI>(name)) window->RefreshUI();
}

std::shared_ptr<const platform::Sprite> Icon(const Global::Sprites& icons, size_t index) {
    return index < icons.size() ? icons[index] : nullptr;
}

// A gain of one of the three currencies: the popup with its icon when the value went up.
void ShowCurrencyGain(const Global& global, int64_t before, int64_t after, size_t icon, const char* title) {
    if (after > before)
        PopMsg::I()->ShowMsg(Icon(global.CurrencyIcons, icon), fmt::format("+{0}", after - before), title);
}

}  // namespace

void Global::OnUserInfoChange(AshgroveHashProto type, Boxed value) {
    const std::string_view member = Ashgrove::HashProtoName(type);
    if (member.empty()) return Drop("OnUserInfoChange", fmt::format("未知的列号{0}", static_cast<int>(type)));
    UserinfoData* player = Player("OnUserInfoChange");
    if (player == nullptr) return;
    const auto wrongKind = [&] { Drop("OnUserInfoChange", fmt::format("{0}的值类型不符", member)); };
    const auto asLong = [&](int64_t& out) {
        if (!value.Is<int64_t>()) return false;
        out = value.Get<int64_t>();
        return true;
    };
    int64_t next = 0;
    switch (type) {
        case Column::USERINFO_LEVEL:
            if (!asLong(next)) return wrongKind();
            if (next > player->Level())
                PopMessageMananger::I()->ShowTextMsg(fmt::format("玩家等级提升至:{0}", next));
            player->SetLevel(next);
            break;
        case Column::USERINFO_EXP:
            if (!asLong(next)) return wrongKind();
            if (next > player->Exp())
                PopMessageMananger::I()->ShowTextMsg(fmt::format("玩家经验 +{0}", next - player->Exp()));
            player->SetExp(next);
            break;
        case Column::USERINFO_EXPBALL:
            if (!asLong(next)) return wrongKind();
            ShowCurrencyGain(*this, player->Expball(), next, 2, "获得经验球!");
            player->SetExpball(next);
            break;
        case Column::USERINFO_DIAMOND:
            if (!asLong(next)) return wrongKind();
            ShowCurrencyGain(*this, player->Diamond(), next, 1, "获得钻石!");
            player->SetDiamond(next);
            Console::Log("钻石变化");
            break;
        case Column::USERINFO_COIN:
            if (!asLong(next)) return wrongKind();
            ShowCurrencyGain(*this, player->Coin(), next, 0, "获得金币!");
            player->SetCoin(next);
            break;
        case Column::USERINFO_SIGN_INDEX:
            if (!value.Is<int32_t>()) return wrongKind();
            player->SetSign_index(value.Get<int32_t>());
            RefreshWindow("UI_Sign");
            break;
        case Column::USERINFO_EXTRACT:
            if (!value.Is<int32_t>()) return wrongKind();
            player->SetExtract(value.Get<int32_t>());
            RefreshWindow("UI_Extract");
            break;
        case Column::USERINFO_SIGNIN_TIME:
            if (!value.Is<platform::DateTime>()) return wrongKind();
            player->SetSignin_time(value.Get<platform::DateTime>());
            RefreshWindow("UI_Sign");
            break;
        case Column::USERINFO_AD_NUM:
            if (!value.Is<int32_t>()) return wrongKind();
            player->SetAd_num(value.Get<int32_t>());
            break;
        default:
            break;  // the other columns are not stored here; their event still fires
    }
    EventComponent::Trigger(std::string(member), {value});
}

void Global::OnAddNewRole(std::shared_ptr<Ashgrove::RoleData> data) {
    if (!data) return Drop("OnAddNewRole", "没有角色");
    UserinfoData* player = Player("OnAddNewRole");
    if (player == nullptr) return;
    const int32_t rid = data->Rid();
    player->roles_data.Set(rid, data);
    // A role sent again keeps what it wears; only a new one gets six empty slots.
    if (!player->equips_data_role_wear.ContainsKey(rid))
        player->equips_data_role_wear.Set(rid, UserinfoData::WornItems(UserinfoData::kWornSlots));
    // The role manager lives in this library; registered hooks (tests, a later game manager) take
    // precedence over it.
    if (IGameStateHooks* hooks = IGameStateHooks::Get())
        hooks->CreateNewRole(data);
    else
        RoleManager::I()->CreateNewRole(data);
}

void Global::OnAddNewEquip(std::shared_ptr<Ashgrove::EquipData> data, bool isShowMsg) {
    if (!data) return Drop("OnAddNewEquip", "没有装备");
    UserinfoData* player = Player("OnAddNewEquip");
    if (player == nullptr) return;
    const auto row = tables().TBEquip.GetOrDefault(data->Equip_id());
    if (!row) return Drop("OnAddNewEquip", fmt::format("装备表中没有{0}", data->Equip_id()));
    player->equips_data_inbag.Set(data->Id(), data);
    IGameStateHooks* hooks = IGameStateHooks::Get();
    const int32_t quality = data->Quality();
    if (platform::Engine::Current().Settings().GetInt(fmt::format("Quality{0}", quality), 0) != 0) {
        PopMessageMananger::I()->ShowTextMsg("获得的装备已被分解!");
        if (hooks) hooks->ResolveEquip(data->Id(), quality);
        return;
    }
    if (isShowMsg) {
        std::shared_ptr<const platform::Sprite> icon;
        for (const auto& sprite : EquipIcons)
            if (sprite && sprite->name == row->SpriteName()) {
                icon = sprite;
                break;
            }
        // A quality without a colour (5 has none) loses its popup, not the item.
        Net::Color color;
        if (Configs::Q_Color().TryGetValue(quality, color))
            PopMsg::I()->ShowMsg(icon, ColorTag(color) + row->Name() + "</color>", "获得新装备!");
        else
            Drop("OnAddNewEquip", fmt::format("品质{0}没有颜色, 不显示获得提示", quality));
    }
    if (hooks) hooks->RefreshEquipGrid();
}

void Global::OnRoleInfoChange(std::shared_ptr<Ashgrove::RoleData> data) {
    if (!data) return Drop("OnRoleInfoChange", "没有角色");
    UserinfoData* player = Player("OnRoleInfoChange");
    if (player == nullptr) return;
    player->roles_data.Set(data->Rid(), data);
    if (auto* window = OpenWindow<IRoleInfoRefresh>("UI_RoleInfo")) window->RefreshRoleUI(true);
}

void Global::OnRemoveProp(int32_t propID, int32_t count) {
    if (UserinfoData* player = Player("OnRemoveProp")) player->RemoveProp(propID, count);
}

void Global::OnAddProp(std::string str) {
    UserinfoData* player = Player("OnAddProp");
    if (player == nullptr) return;
    // The entries before a broken one are applied; the handler stops there.
    std::vector<std::pair<int32_t, int32_t>> entries;
    const std::string_view broken = ParsePropText(str, entries);
    for (const auto& [id, count] : entries) player->AddProp(id, count);
    if (!broken.empty()) Drop("OnAddProp", fmt::format("道具项\"{0}\"不是两个整数", broken));
}

void Global::OnAddTask(std::shared_ptr<Ashgrove::TaskData> data) {
    if (!data) return;
    UserinfoData* player = Player("OnAddTask");
    if (player == nullptr) return;
    player->task_data.Set(data->Tid(), data);
    RefreshWindow("UI_Task");
}

void Global::OnAddPropDic(PropMap propDic) {
    UserinfoData* player = Player("OnAddPropDic");
    if (player == nullptr) return;
    for (const auto& pair : propDic) player->AddProp(pair.Key, pair.Value);
}

}  // namespace game
