/*
 * Fills the window from the shared player record and works out the formation's battle power.
 * Opening draws the nickname, uid, power and registration time, then calls RefreshUI for the two
 * expiries, which also need the state record.
 */
#include "game/windows/UI_PlayerData.h"

#include <fmt/format.h>

#include "game/data/constants/IntExtension.h"
#include "game/shell/Global.h"
#include "game/shell/RoleManager.h"
#include "game/shell/battle/RoleEntityData.h"
#include "platform/engine/Console.h"

namespace game {
namespace {
void SetText(const UI_PlayerData::TextRef& label, std::string text) {
    if (platform::ui::Text* widget = label.Get()) widget->text = std::move(text);
}
}  // namespace

std::string UI_PlayerData::DateText(const platform::DateTime& time) {
    return time.ToString(kDateForm);
}

int32_t UI_PlayerData::PlayerBattlePower() {
    const auto& player = Global::player();
    if (player == nullptr) return 0;
    int32_t sum = 0;
    for (const auto& role : RoleManager::I()->roleList_Battle) {
        // An empty formation slot is null and adds nothing.
        if (role == nullptr) continue;
        std::shared_ptr<Ashgrove::RoleData> data;
        // The level comes from the player's record and not from the formation's entry, so a role
        // without a record has no score; it is skipped and the others still count.
        if (!player->roles_data.TryGetValue(role->EntityId, data) || data == nullptr) {
            platform::Console::LogWarning(
                fmt::format("The formation holds role {0}, which the player lacks", role->EntityId));
            continue;
        }
        sum += SrcFramework::PanelBattleScore(role->GetPanelData(data->Level()));
    }
    return sum;
}

void UI_PlayerData::OpenUI(std::shared_ptr<UIArgBase> arg) {
    UIBase::OpenUI(std::move(arg));
    const auto& player = Global::player();
    if (player == nullptr) return;
    // A player without a nickname gets an empty label.
    SetText(Tex_Nick, player->Nick().value_or(std::string()));
    SetText(Tex_Uid, fmt::format("UID:{0}", player->Uid()));
    SetText(Tex_BattleScore, "战斗力:" + IntExtension::ToCurrency(PlayerBattlePower()));
    SetText(Tex_SignTime, fmt::format("注册时间:{0}", DateText(player->Register_time())));
    RefreshUI();
}

void UI_PlayerData::RefreshUI() {
    const auto& player = Global::player();
    // Without a state record the expiry labels keep their earlier text.
    if (player == nullptr || player->state_data == nullptr) return;
    SetText(Tex_AddExpTime, fmt::format("经验加成到期时间:{0}", DateText(player->state_data->Exp_addtime())));
    SetText(Tex_AddCoinTime,
            fmt::format("金币加成到期时间:{0}", DateText(player->state_data->Coin_addtime())));
}

}  // namespace game
