#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/Boxed.h"
#include "tools/fixture_server/FixtureWorld.h"

namespace fixture {

// The longest nickname the fixture takes, in characters.
inline constexpr size_t kMaxNickLength = 12;

// A column change (command 14) of the signed-in player `account`: applied to the world when the row
// is the player's own and the value plausible, else refused. The client writes only these columns:
// main-line progress and the offline battle level (one step, and only after a reward that allows
// it), boss progress (up to the last boss rewarded), the two daily-dungeon counts (one attempt down),
// an item's lock (0 or 1, on an item the player holds) and the nickname (1 to kMaxNickLength
// characters, no markup or control characters). Returns the refusal, empty when applied.
std::string ApplyColumnChange(FixtureWorld& world, const std::string& account, uint16_t column,
                              const std::vector<platform::Boxed>& values);

// Why a nickname is refused; empty when it is acceptable.
std::string NickRefusal(const std::string& nick);

}  // namespace fixture
