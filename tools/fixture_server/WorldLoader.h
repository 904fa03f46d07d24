#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "game/data/records/UserinfoData.h"

namespace fixture {

// A seed file that cannot be used: the message names the JSON path of the first bad value
// ("accounts[0].player.roles[1].level: ...").
class WorldFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The accounts of a seed file by open id, each with its player's whole record graph.
using SeededAccounts = std::map<std::string, std::shared_ptr<Ashgrove::UserinfoData>>;

// Reads a seed file (format: tools/fixture_server/worlds/README.md). Strict: an unknown key, a value
// of the wrong kind or out of its column's range, a duplicate key of a map or slot, or a worn item in
// a slot other than its equip_type raises WorldFormatError, so a typo in a test world is found at
// once. Pure: any thread.
class WorldLoader {
public:
    static SeededAccounts Parse(std::string_view text);
    static SeededAccounts Load(const std::string& path);
};

}  // namespace fixture
