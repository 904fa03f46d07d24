#pragma once

#include <cstdint>

// The shop kinds; the shop requests send them as 16-bit unsigned values.
enum class ShopType : int32_t { Exchange = 0, EveryDay = 1, Prop = 2, Equip = 3 };
