/*
 * Changes and reads a player's prop stacks in place through the shared pointers that props_data
 * holds, keyed by prop id.
 */
#include "tools/fixture_server/PlayerProps.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "game/data/records/Records.h"
#include "game/data/records/UserinfoData.h"
#include "tools/fixture_server/FixtureWorld.h"

namespace fixture {

bool TakeProps(Ashgrove::UserinfoData& player, int32_t pid, int32_t count) {
    std::shared_ptr<Ashgrove::PropData> stack;
    // RoleUpgrade passes costs that may be 0, which give false here, so it compares HeldProps
    // beforehand and ignores this result.
    if (count <= 0 || !player.props_data.TryGetValue(pid, stack) || stack->Count() < count) return false;
    stack->SetCount(stack->Count() - count);
    // An emptied stack must go, since PropRoom counts entries against the bag limit.
    if (stack->Count() == 0) player.props_data.Remove(pid);
    return true;
}

void GiveProps(FixtureWorld& world, Ashgrove::UserinfoData& player, int32_t pid, int32_t count) {
    if (count <= 0) return;
    std::shared_ptr<Ashgrove::PropData> stack;
    if (!player.props_data.TryGetValue(pid, stack)) {
        stack = std::make_shared<Ashgrove::PropData>();
        stack->SetId(world.NextRowId());
        stack->SetUid(player.Uid());
        stack->SetPid(pid);
        player.props_data.Add(pid, stack);
    }
    // Summing in 64 bits avoids signed overflow: 2147483000 + 1000 gives 2147484000, stored as
    // 2147483647.
    const int64_t total = int64_t{stack->Count()} + count;
    stack->SetCount(static_cast<int32_t>(std::min<int64_t>(total, std::numeric_limits<int32_t>::max())));
}

int32_t HeldProps(const Ashgrove::UserinfoData& player, int32_t pid) {
    std::shared_ptr<Ashgrove::PropData> stack;
    return player.props_data.TryGetValue(pid, stack) && stack ? stack->Count() : 0;
}

}  // namespace fixture
