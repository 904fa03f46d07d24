#pragma once

// What the fixture's request handlers share: answers by result code, a change of the sender's record
// graph under the world's lock, and prop stacks taken and given.

#include <cstdint>
#include <memory>
#include <vector>

#include "game/data/records/Records.h"
#include "tools/fixture_server/FixtureServer.h"

namespace fixture {

// The answer `code`, then `more`, followed by `pushes`.
inline Answer Code(int32_t code, std::vector<platform::Boxed> more = {}, std::vector<Push> pushes = {}) {
    Answer answer;
    answer.values.push_back(platform::Boxed::From(code));
    for (platform::Boxed& value : more) answer.values.push_back(std::move(value));
    answer.pushes = std::move(pushes);
    return answer;
}

// Runs `change` on the sender's graph and answers what it returns (-1 for an unknown account).
template <class F>
Answer Change(Request& request, F change) {
    Answer answer = Code(-1);
    request.server.World().Change(request.account,
                                  [&](Ashgrove::UserinfoData& player, FixtureWorld::Progress& progress) {
                                      answer = change(player, progress);
                                  });
    return answer;
}

// Takes `count` of prop `pid`; false, taking nothing, when the player holds fewer.
inline bool TakeProps(Ashgrove::UserinfoData& player, int32_t pid, int32_t count) {
    std::shared_ptr<Ashgrove::PropData> stack;
    if (count <= 0 || !player.props_data.TryGetValue(pid, stack) || stack->Count() < count) return false;
    stack->SetCount(stack->Count() - count);
    if (stack->Count() == 0) player.props_data.Remove(pid);
    return true;
}

inline void GiveProps(FixtureWorld& world, Ashgrove::UserinfoData& player, int32_t pid, int32_t count) {
    std::shared_ptr<Ashgrove::PropData> stack;
    if (!player.props_data.TryGetValue(pid, stack)) {
        stack = std::make_shared<Ashgrove::PropData>();
        stack->SetId(world.NextRowId());
        stack->SetUid(player.Uid());
        stack->SetPid(pid);
        player.props_data.Add(pid, stack);
    }
    stack->SetCount(stack->Count() + count);
}

}  // namespace fixture
