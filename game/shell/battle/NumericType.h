#pragma once

#include <cstdint>

namespace SrcFramework {

// Keys of the numeric store: a final key per stat, and its three parts at ten times the final key plus
// 1 (base), 2 (flat addition) and 3 (percentage). Keys above Max are parts.
enum class NumericType : int32_t {
    Max = 10000,
    MaxHp = 1000,
    MaxHpBase = 10001,
    MaxHpAdd = 10002,
    MaxHpPct = 10003,
    Atk = 1002,
    AtkBase = 10021,
    AtkAdd = 10022,
    AtkPct = 10023,
    Def = 1003,
    DefBase = 10031,
    DefAdd = 10032,
    DefPct = 10033,
    Speed = 1004,
    SpeedBase = 10041,
    SpeedAdd = 10042,
    SpeedPct = 10043,
    Arm = 1005,
    ArmBase = 10051,
    ArmAdd = 10052,
    ArmPct = 10053,
    Crn = 1006,
    CrnBase = 10061,
    CrnAdd = 10062,
    CrnPct = 10063,
    Cdn = 1007,
    CdnBase = 10071,
    CdnAdd = 10072,
    CdnPct = 10073,
};

}  // namespace SrcFramework
