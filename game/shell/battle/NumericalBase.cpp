/*
 * Implements the arithmetic on stat records, with both products sharing one helper that applies an
 * operation to each field.
 */
#include "game/shell/battle/NumericalBase.h"

#include "platform/runtime/FloatToInt.h"

namespace Ashgrove {

namespace {

template <class Op>
StatBlock FieldWise(const StatBlock& a, Op op) {
    // The list is positional: its order must match the fields of StatBlock, or stats would swap
    // places silently.
    return {op(a.MaxHP),    op(a.ATK),           op(a.Defence), op(a.ActionSpeed), op(a.ArmorPenetration),
            op(a.CritRate), op(a.CriticalDamage)};
}

}  // namespace

StatBlock operator+(const StatBlock& a, const StatBlock& b) {
    return {a.MaxHP + b.MaxHP,
            a.ATK + b.ATK,
            a.Defence + b.Defence,
            a.ActionSpeed + b.ActionSpeed,
            a.ArmorPenetration + b.ArmorPenetration,
            a.CritRate + b.CritRate,
            a.CriticalDamage + b.CriticalDamage};
}

StatBlock operator*(const StatBlock& a, int32_t factor) {
    return FieldWise(a, [factor](int32_t value) { return value * factor; });
}

StatBlock operator*(const StatBlock& a, float factor) {
    return FieldWise(a, [factor](int32_t value) {
        // Each field is truncated by itself: 15 * 1.5 = 22.5 becomes 22, and -15 becomes -22.
        return platform::FloatToInt<int32_t>(static_cast<float>(value) * factor);
    });
}

}  // namespace Ashgrove
