#pragma once

// The small steps the fixture's request handler files share: the answer of a result code, a change of
// the signed-in player's graph under the world's lock, a column push, prop stacks taken and given
// (PlayerProps.h) and the lookup of a handler table.

#include <cstdint>
#include <map>
#include <type_traits>
#include <vector>

#include "game/data/records/AshgroveHashProto.h"
#include "game/data/records/Records.h"
#include "tools/fixture_server/FixtureServer.h"
#include "tools/fixture_server/PlayerProps.h"

namespace fixture {

// An answer with the result code `code`, the values after it and the pushes that follow it.
inline Answer Codes(int32_t code, std::vector<platform::Boxed> more = {}, std::vector<Push> pushes = {}) {
    Answer answer;
    answer.values.push_back(platform::Boxed::From(code));
    for (auto& value : more) answer.values.push_back(std::move(value));
    answer.pushes = std::move(pushes);
    return answer;
}

// Runs `change` on the sender's graph, as change(player) or change(player, progress), and answers what
// it returns; -1 for a sender the world does not know.
template <class F>
Answer Changed(Request& request, F change) {
    Answer answer = Codes(-1);
    request.server.World().Change(
        request.account, [&](Ashgrove::UserinfoData& player, FixtureWorld::Progress& progress) {
            if constexpr (std::is_invocable_v<F&, Ashgrove::UserinfoData&, FixtureWorld::Progress&>) {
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

// The handler of `number` in a file's table; null when the table has none.
inline const Handler* FindHandler(const std::map<uint16_t, Handler>& table, uint16_t number) {
    const auto found = table.find(number);
    return found == table.end() ? nullptr : &found->second;
}

}  // namespace fixture
