#pragma once

#include <cstdint>
#include <string_view>

#include "game/data/records/ShopType.h"
#include "game/shell/SrcMonoSingleton.h"

namespace game {

// Buys goods (request 298 [kind as 16 bits, good, count]) and tells a currency amount by shop kind. A
// purchase grants the good on the local record once the server confirms it; the price comes back as
// the server's pushed currency change. Main thread only.
class ShopManager final : public SrcFramework::SrcMonoSingleton<ShopManager> {
public:
    static constexpr std::string_view kFullTypeName = "ShopManager";

    // Sends the purchase and returns at once; the outcome follows on the main thread. For a daily good
    // `good_id` is its position in the shop window's daily list.
    void ReqBuy(ShopType type, int32_t good_id, int32_t count);
    // The player's diamonds for 1 (the daily shop), coins for 0, 2 and 3, 0 otherwise (and while nobody
    // is signed in).
    int64_t GetCByType(int32_t type) const;
};

}  // namespace game
