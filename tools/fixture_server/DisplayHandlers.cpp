// The fixture's answers that carry the display records: the three rank lists (312), drawn from the world.
// The day's goods (299, 300) are the shop's (ShopHandlers.cpp).

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

#include "framework/serialization/FrameworkTypes.h"
#include "game/data/records/DisplayRecords.h"
#include "game/data/records/Records.h"
#include "tools/fixture_server/FixtureServer.h"
#include "tools/fixture_server/RequestNumbers.h"

namespace fixture {

using platform::Boxed;

namespace {

// The rows of a rank, best first, keyed by position from 1.
template <class Row, class Score, class Fill>
Net::System::MyDictionary<int32_t, std::shared_ptr<Row>> Rank(FixtureWorld& world, Score score, Fill fill) {
    // The player is held beside its score, so the row is later filled from the same snapshot that
    // was scored.
    struct Entry {
        int64_t score;
        std::shared_ptr<Ashgrove::UserinfoData> player;
    };
    std::vector<Entry> entries;
    // Accounts without a snapshot are left out. The braces evaluate left to right, so the score is
    // read from the player before the pointer is moved into the entry.
    for (const std::string& openid : world.OpenIds())
        if (auto player = world.Snapshot(openid)) entries.push_back({score(*player), std::move(player)});
    // The sort is stable and compares scores alone, so players with equal scores keep the order of
    // OpenIds. Scores 5, 9, 5 for A, B, C give B, A, C.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.score > b.score; });
    Net::System::MyDictionary<int32_t, std::shared_ptr<Row>> rows;
    int32_t position = 0;
    for (const Entry& entry : entries) {
        auto row = std::make_shared<Row>();
        row->Uid = entry.player->Uid();
        row->NickName = entry.player->Nick().value_or(std::string());
        // A row refused by fill takes no position, because the counter moves only in the Add
        // below. If the second of three entries is refused, the others get positions 1 and 2.
        if (!fill(*row, *entry.player)) continue;
        rows.Add(++position, std::move(row));
    }
    return rows;
}

// Looks through the bag and then the worn items. Only a strictly higher score replaces the current
// best, so on a tie the item met first stays. Returns null when the player has no item.
std::shared_ptr<Ashgrove::EquipData> BestItem(const Ashgrove::UserinfoData& player) {
    std::shared_ptr<Ashgrove::EquipData> best;
    const auto consider = [&](const std::shared_ptr<Ashgrove::EquipData>& item) {
        if (item && (!best || item->Score() > best->Score())) best = item;
    };
    for (const auto& pair : player.equips_data_inbag) consider(pair.Value);
    for (const auto& pair : player.equips_data_role_wear)
        for (const auto& item : pair.Value) consider(item);
    return best;
}

Answer RankList(Request& request) {
    const int32_t kind = request.call.To<int32_t>();
    FixtureWorld& world = request.server.World();
    // The three known kinds answer with this 0 first and the rank after it.
    const Boxed code = Boxed::From(int32_t{0});
    switch (kind) {
        case 0:
            return Answer{true,
                          {code, Boxed::From(Rank<game::LevelRank>(
                                     world, [](const Ashgrove::UserinfoData& p) { return p.Level(); },
                                     [](game::LevelRank& row, const Ashgrove::UserinfoData& p) {
                                         row.Level = static_cast<int32_t>(p.Level());
                                         return true;
                                     }))},
                          {}};
        case 1:
            return Answer{true,
                          {code, Boxed::From(Rank<game::EquipRank>(
                                     world,
                                     [](const Ashgrove::UserinfoData& p) {
                                         const auto item = BestItem(p);
                                         // -1 is only a sort key for a player with no item; the
                                         // fill below refuses that player, so no row comes of it.
                                         return item ? int64_t{item->Score()} : int64_t{-1};
                                     },
                                     [](game::EquipRank& row, const Ashgrove::UserinfoData& p) {
                                         row.data = BestItem(p);
                                         return row.data != nullptr;
                                     }))},
                          {}};
        case 2:
            return Answer{true,
                          {code, Boxed::From(Rank<game::UnderGroundRank>(
                                     world, [](const Ashgrove::UserinfoData& p) { return p.Tier_num(); },
                                     [](game::UnderGroundRank& row, const Ashgrove::UserinfoData& p) {
                                         row.Tier = p.Tier_num();
                                         return true;
                                     }))},
                          {}};
        default:
            // An unknown kind is still answered, with the code -1 alone and no rank.
            return Answer{true, {Boxed::From(int32_t{-1})}, {}};
    }
}

}  // namespace

const Handler* DisplayHandler(uint16_t number) {
    // Static, because the caller gets its address and the pointer must outlive this call.
    static const Handler rank = RankList;
    switch (number) {
        case 312:
            return &rank;
        default:
            return nullptr;
    }
}

}  // namespace fixture
