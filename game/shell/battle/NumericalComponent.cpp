/*
 * Stores stats by number and keeps each final value in step with its parts. OnCreate copies base
 * stats from the fighter's data asset through SetValue, which passes each changed key to
 * UpdateNumeric to recompute the final one.
 */
#include "game/shell/battle/NumericalComponent.h"

#include "game/shell/battle/GameEntity.h"
#include "platform/engine/Console.h"
#include "platform/engine/SceneObject.h"
#include "platform/runtime/FloatToInt.h"

namespace SrcFramework {

void NumericalComponent::OnCreate() {
    m_Entity = GetSceneObject().GetComponent<GameEntity>();
    if (!m_Entity) {
        platform::Console::LogError("该数值组件没有挂载GameEntity组件");
        return;
    }
    if (!m_Entity->dataConfig) return;
    const NumericalBase& base = m_Entity->dataConfig->BaseNumer;
    SetValue(NumericType::MaxHpBase, base.MaxHP);
    SetValue(NumericType::AtkBase, base.ATK);
    SetValue(NumericType::SpeedBase, base.ActionSpeed);
    SetValue(NumericType::ArmBase, base.ArmorPenetration);
    SetValue(NumericType::CrnBase, base.CritRate);
    SetValue(NumericType::CdnBase, base.CriticalDamage);
}

void NumericalComponent::Set(NumericType nt, float value) {
    // Fixed point with four decimals: 0.5 is stored as 5000.
    SetValue(nt, platform::FloatToInt<int32_t>(value * 10000.0f));
}

int32_t NumericalComponent::GetByKey(int32_t key) const {
    const auto found = NumericDic.find(key);
    return found == NumericDic.end() ? 0 : found->second;
}

void NumericalComponent::SetValue(NumericType nt, int32_t value) {
    const auto key = static_cast<int32_t>(nt);
    // An absent key reads as 0, so setting it to 0 stores nothing and computes no final value.
    if (GetByKey(key) == value) return;
    NumericDic[key] = value;
    UpdateNumeric(nt);
}

void NumericalComponent::UpdateNumeric(NumericType nt) {
    const auto key = static_cast<int32_t>(nt);
    // Final keys stop here: a value set on one directly stays until one of its parts changes.
    if (key <= static_cast<int32_t>(NumericType::Max)) return;
    const int32_t final = key / 10;
    const int32_t base = GetByKey(final * 10 + 1);
    const int32_t add = GetByKey(final * 10 + 2);
    const int32_t pct = GetByKey(final * 10 + 3);
    // Multiplies before the integer division, which would otherwise drop the percentage. For key
    // 10002, final is 1000; base 200, add 50 and pct 10 give 250 * 110 / 100 = 275.
    NumericDic[final] = (base + add) * (pct + 100) / 100;
}

}  // namespace SrcFramework
