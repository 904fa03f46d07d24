#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/base/collections/MyDictionary.h"
#include "game/data/records/Records.h"
#include "platform/runtime/List.h"

namespace game {

// The plain records the server sends inside replies and messages (shop goods, chat lines, rank rows),
// encoded as their public fields in the order below. On the wire they go by their bare class names
// ("GoodInfo", "ChatInfo", "LevelRank", "EquipRank", "UnderGroundRank"), and a list of goods as
// "System.Collections.Generic.List`1[GoodInfo]" and the rank maps as
// "System.Collections.Generic.Dictionary`2[System.Int32,LevelRank]" (and EquipRank, UnderGroundRank);
// the game and the fixture server register the same names.

// A row of the daily-goods table and whether it was bought today.
struct GoodInfo {
    static constexpr const char* kTypeName = "GoodInfo";
    int32_t ID = 0;
    bool hasBuy = false;
};

// One chat message: the sender's player id and nickname, and the text.
struct ChatInfo {
    static constexpr const char* kTypeName = "ChatInfo";
    int32_t uid = 0;
    std::string nick;
    std::string text;
};

// A row of the level rank.
struct LevelRank {
    static constexpr const char* kTypeName = "LevelRank";
    int32_t Uid = 0;
    std::string NickName;
    int32_t Level = 0;
};

// A row of the equipment rank: the ranked piece itself.
struct EquipRank {
    static constexpr const char* kTypeName = "EquipRank";
    int32_t Uid = 0;
    std::string NickName;
    std::shared_ptr<Ashgrove::EquipData> data;
};

// A row of the tower rank.
struct UnderGroundRank {
    static constexpr const char* kTypeName = "UnderGroundRank";
    int32_t Uid = 0;
    std::string NickName;
    int32_t Tier = 0;
};

// The values the replies carry: the goods list and the three rank maps (rank position to row).
using GoodInfoList = platform::List<std::shared_ptr<GoodInfo>>;
using LevelRankMap = Net::System::MyDictionary<int32_t, std::shared_ptr<LevelRank>>;
using EquipRankMap = Net::System::MyDictionary<int32_t, std::shared_ptr<EquipRank>>;
using UnderGroundRankMap = Net::System::MyDictionary<int32_t, std::shared_ptr<UnderGroundRank>>;

// Registers the five records, the list of GoodInfo and the maps from int to each rank row (held as the
// framework's map, which keeps the entry order), after the player records (RegisterRecordTypes). Once per
// process; later calls return at once.
void RegisterDisplayRecordTypes();

}  // namespace game
