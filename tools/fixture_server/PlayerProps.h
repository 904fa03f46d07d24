#pragma once

#include <cstdint>

namespace Ashgrove {
class UserinfoData;
}

namespace fixture {

class FixtureWorld;

// The prop stacks of a player's record as the fixture's handlers change them (inside a world change).

// Takes `count` of prop `pid`, removing the stack when it empties; false, with nothing taken, when the
// player holds fewer or `count` is not positive.
bool TakeProps(Ashgrove::UserinfoData& player, int32_t pid, int32_t count);
// Adds `count` (when positive) of prop `pid`, making the stack (a fresh row id) when the player has none;
// the count stops at 2^31 - 1.
void GiveProps(FixtureWorld& world, Ashgrove::UserinfoData& player, int32_t pid, int32_t count);
// The count the player holds of `pid`; 0 without a stack.
int32_t HeldProps(const Ashgrove::UserinfoData& player, int32_t pid);

}  // namespace fixture
