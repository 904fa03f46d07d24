#pragma once

#include <string_view>

namespace game_client {

// The play-through the client runs when given no script: sign in, enter the lobby, look at the main
// windows, play the first level, see the result and go back to the lobby.
extern const std::string_view kDefaultPlayThrough;

}  // namespace game_client
