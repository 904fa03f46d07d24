#pragma once

#include "game/data/config/Tables.h"

namespace fixture {

// The server's copy of the game's configuration tables: the shipped files, loaded on first use (any
// thread) and read-only afterwards. A real server keeps the same tables the client ships.
const cfg::Tables& FixtureTables();

}  // namespace fixture
