#pragma once

// Small pieces the fixture's request handler files share: answers by result code, a change of the
// signed-in player's graph, a pushed column change and the lookup of a handler table.

#include <cstdint>
#include <map>
#include <vector>

#include "game/data/records/Records.h"
#include "tools/fixture_server/FixtureServer.h"

namespace fixture {

// The answer `code`, then `more`.
inline Answer Codes(int32_t code, std::vector<platform::Boxed> more = {}) {
    Answer answer;
    answer.values.push_back(platform::Boxed::From(code));
    for (platform::Boxed& value : more) answer.values.push_back(std::move(value));
    return answer;
}

// Runs `change` (UserinfoData& -> Answer) on the requesting player's graph; -1 when the account has none.
template <class F>
Answer Changed(Request& request, F change) {
    Answer answer = Codes(-1);
    request.server.World().Change(request.account, [&](Ashgrove::UserinfoData& player,
                                                       FixtureWorld::Progress&) { answer = change(player); });
    return answer;
}

// The column-change push of the game state's handler.
inline Push ColumnPush(AshgroveHashProto column, platform::Boxed value) {
    return Push{"OnUserInfoChange", 0, {platform::Boxed::From(column), std::move(value)}};
}

// The handler of `number` in a file's table; null when the table has none.
inline const Handler* FindHandler(const std::map<uint16_t, Handler>& table, uint16_t number) {
    const auto found = table.find(number);
    return found == table.end() ? nullptr : &found->second;
}

}  // namespace fixture
