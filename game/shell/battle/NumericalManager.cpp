#include "game/shell/battle/NumericalManager.h"

#include <fmt/format.h>

#include "game/data/records/UserinfoData.h"
#include "game/shell/battle/BattleRecords.h"
#include "game/shell/battle/GameEntity.h"
#include "game/shell/battle/RoleEntityData.h"
#include "game/shell/battle/SkillManager.h"
#include "platform/engine/Console.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/FloatToInt.h"

namespace SrcFramework {

namespace {

// stat x factor + term, in single precision, truncated toward zero.
int32_t Scaled(int32_t stat, float factor, int32_t term) {
    return platform::FloatToInt<int32_t>(static_cast<float>(stat) * factor + static_cast<float>(term));
}

}  // namespace

int32_t NumericalManager::GetDamage(GameEntity& attker, GameEntity& target) {
    const NumericalBase attack = attker.TotalData();
    int64_t atk = attack.ATK;
    int32_t def = target.TotalData().Defence - attack.ArmorPenetration;
    const int32_t attackerId = attker.dataConfig ? attker.dataConfig->EntityId : 0;
    if (attackerId == 1005) atk += GetSkillNum(117, *attker.dataConfig);
    if (attackerId == 1002) def -= GetSkillNum(108, *attker.dataConfig);
    const int64_t c = def > 1 ? def : 1;
    if (atk + c == 0) throw platform::DivideByZeroException("Attempted to divide by zero.");
    const auto damage = static_cast<int32_t>(atk * atk / (atk + c));
    platform::Console::Log(
        fmt::format("此次攻击详情: 攻击方ATK:{0} 防御方DEF:{1} 结算伤害:{2}", atk, c, damage));
    return damage;
}

int32_t NumericalManager::GetSkillNum(int32_t skillID, EntityData& entityData) {
    const int32_t L = SkillManager::GetSkillLevelBySkillID(skillID);
    int32_t level = 1;
    if (dynamic_cast<RoleEntityData*>(&entityData) != nullptr) {
        level = BattleRecords::Current().Player().roles_data[entityData.EntityId]->Level();
    }
    const NumericalBase P = entityData.GetPanelData(level);
    switch (skillID) {
        case 100:
            return 4 * L + 10;
        case 101:
            return Scaled(P.ATK, 2.2f, 400 * L);
        case 102:
            return Scaled(P.ATK, 0.8f, 100 * L);
        case 103:
            return 150 * L;
        case 104:
            return Scaled(P.Defence, 5.0f, 750 * L);
        case 105:
            return Scaled(P.Defence, 0.45f, 200 * L);
        case 106:
            return L + 5;
        case 107:
            return Scaled(P.ATK, 1.1f, 365 * L);
        case 108:
            return 10 * L + 15;
        case 109:
            return platform::FloatToInt<int32_t>(75.0f * static_cast<float>(L) + 250.0f);
        case 110:
            return 1800 * L + 50;
        case 111:
            return 75 * L;
        case 112:
            return Scaled(P.ATK, 0.8f, 210 * L);
        case 113:
            return Scaled(P.ATK, 1.6f, 100 * L);
        case 114:
            return L + 30;
        case 115:
            return 10 * L + 20;
        case 116:
            return Scaled(P.ATK, 1.3f, 366 * L);
        case 117:
            return 80 * L + 5;
        case 118:
            return 360 * L + 2000;
        case 119:
            return Scaled(P.ATK, 0.5f, 800 * L);
        case 120:
            return 5 * L + 150;
        case 121:
            return Scaled(P.ATK, 0.85f, 180 * L);
        case 122:
            return Scaled(P.ATK, 1.3f, 366 * L);
        case 123:
            return 20 * L + 150;
        case 124:
            return 120 * L + 300;
        case 125:
            return Scaled(P.ATK, 1.2f, 1600 * L);
        case 126:
            return 5 * L + 1000;
        case 127:
            return 200 * L + 800;
        case 128:
            return Scaled(P.ATK, 1.25f, 100 * L);
        case 129:
            return 5 * L + 1000;
        case 130:
            return platform::FloatToInt<int32_t>(0.03f * static_cast<float>(L) + 2.0f);
        case 131:
            return 5 * L + 500;
        default:
            return 0;
    }
}

}  // namespace SrcFramework
