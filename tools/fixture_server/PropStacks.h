#pragma once

#include <cstdint>
#include <memory>

#include "game/data/records/UserinfoData.h"
#include "tools/fixture_server/FixtureWorld.h"

namespace fixture {

// The prop stacks of a player's record as the fixture's handlers change them, under the world's lock.

// Takes `count` of prop `pid`; false when the player holds fewer.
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

// How many of prop `pid` the player holds.
inline int32_t HeldProps(const Ashgrove::UserinfoData& player, int32_t pid) {
    std::shared_ptr<Ashgrove::PropData> stack;
    return player.props_data.TryGetValue(pid, stack) && stack ? stack->Count() : 0;
}

}  // namespace fixture
