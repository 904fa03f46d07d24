#pragma once

// The small steps the fixture's request handler files share: the answer of a result code, a change of
// the signed-in player's graph under the world's lock, a column push, props added to the server's own
// record and the lookup of a handler table.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <type_traits>
#include <vector>

#include "game/data/records/AshgroveHashProto.h"
#include "game/data/records/Records.h"
#include "tools/fixture_server/FixtureServer.h"

namespace fixture {

// An answer with the result code `code` and the values after it.
inline Answer Codes(int32_t code, std::vector<platform::Boxed> more = {}) {
    Answer answer;
    answer.values.push_back(platform::Boxed::From(code));
    for (auto& value : more) answer.values.push_back(std::move(value));
    return answer;
}

// Runs `change` on the sender's graph, as change(player) or change(player, progress), and answers what
// it returns; -1 for a sender the world does not know.
template <class F>
Answer Changed(Request& request, F change) {
    Answer answer = Codes(-1);
    request.server.World().Change(request.account,
                                  [&](Ashgrove::UserinfoData& player, FixtureWorld::Progress& progress) {
                                      if constexpr (std::is_invocable_v<F&, Ashgrove::UserinfoData&,
                                                                        FixtureWorld::Progress&>) {
                                          answer = change(player, progress);
                                      } else {
                                          answer = change(player);
                                      }
                                  });
    return answer;
}

// The game state's push of one changed column of the root record.
inline Push ColumnPush(AshgroveHashProto column, platform::Boxed value) {
    return Push{"OnUserInfoChange", 0, {platform::Boxed::From(column), std::move(value)}};
}

// Adds `count` of prop `pid` to the player's stack (made when missing), stopping at 2^31 - 1.
inline void GiveProp(FixtureWorld& world, Ashgrove::UserinfoData& player, int32_t pid, int32_t count) {
    if (count <= 0) return;
    std::shared_ptr<Ashgrove::PropData> stack;
    if (!player.props_data.TryGetValue(pid, stack)) {
        stack = std::make_shared<Ashgrove::PropData>();
        stack->SetId(world.NextRowId());
        stack->SetUid(player.Uid());
        stack->SetPid(pid);
        player.props_data.Add(pid, stack);
    }
    const int64_t total = int64_t{stack->Count()} + count;
    stack->SetCount(static_cast<int32_t>(std::min<int64_t>(total, std::numeric_limits<int32_t>::max())));
}

// The handler of `number` in a file's table; null when the table has none.
inline const Handler* FindHandler(const std::map<uint16_t, Handler>& table, uint16_t number) {
    const auto found = table.find(number);
    return found == table.end() ? nullptr : &found->second;
}

}  // namespace fixture
