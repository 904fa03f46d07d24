#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "framework/base/collections/MyDictionary.h"
#include "platform/runtime/List.h"

namespace Ashgrove {
class RoleData;
class UserinfoData;
}  // namespace Ashgrove

namespace fixture {

// The game's request numbers as the fixture serves them (the client's own table names them too).
inline constexpr uint16_t kLogin = 286;
inline constexpr uint16_t kChat = 287;
inline constexpr uint16_t kFirstRequest = 286;
inline constexpr uint16_t kLastRequest = 327;
inline constexpr uint16_t kSignOut = 314;

// The containers replies and pushes carry besides records: a list of ints ("List`1[Int32]", built in)
// and a map from int to int, which the peer writes as its generic dictionary and which walks in the
// order it was written.
using IntList = platform::List<int32_t>;
using IntMap = Net::System::MyDictionary<int32_t, int32_t>;

// Registers IntMap under the generic dictionary's name, unless something registered it first. Once per
// process, before the first call is decoded.
void RegisterReplyTypes();

struct Request;
struct Answer;
// The handler whose answers carry the display records (DisplayHandlers.cpp): the rank lists; null for
// other numbers.
const std::function<Answer(Request&)>* DisplayHandler(uint16_t number);
// The handlers of the lobby's requests (LobbyHandlers.cpp): career choice, draws, currency after an ad
// and the diamond exchange; null for other numbers.
const std::function<Answer(Request&)>* LobbyHandler(uint16_t number);
// The handlers of the equipment requests beyond the defaults (EquipHandlers.cpp): resolving and
// removing a gem; null for other numbers.
const std::function<Answer(Request&)>* EquipHandler(uint16_t number);
// The handlers of the prop popup's requests (PropHandlers.cpp): use (308) and sale (301); null for
// other numbers.
const std::function<Answer(Request&)>* PropHandler(uint16_t number);

class FixtureWorld;
// Adds role `rid` to the player's graph (level 1, rank 1, six empty worn slots) and returns it
// (LobbyHandlers.cpp).
std::shared_ptr<Ashgrove::RoleData> NewRole(FixtureWorld& world, Ashgrove::UserinfoData& player, int32_t rid);
// The handlers of the role window's requests (RoleHandlers.cpp): level-up, reset, star-up and skill
// upgrade; null for other numbers.
const std::function<Answer(Request&)>* RoleHandler(uint16_t number);
// The handlers of the shop and the daily windows (ShopHandlers.cpp): purchases, the day's goods and
// their re-roll, sign-in, task rewards and the offline reward; null for other numbers.
const std::function<Answer(Request&)>* ShopHandler(uint16_t number);
// The handlers of the boss and gift-code requests (BossHandlers.cpp): the sweep (321) and gift codes
// (307); null for other numbers.
const std::function<Answer(Request&)>* BossHandler(uint16_t number);
// The handlers of the level rewards (LevelHandlers.cpp); null for other numbers.
const std::function<Answer(Request&)>* LevelHandler(uint16_t number);

}  // namespace fixture
