#include "apps/game_client/DefaultPlayThrough.h"

namespace game_client {

const std::string_view kDefaultPlayThrough = R"(# Sign in with the store, then with the game server.
until window UI_Login
click UI_Login/Btn_Login
until text 欢迎您
click UI_Login/Btn_EnterGame
# The lobby.
until window UI_Main
click UI_Main/Header/Btn_PlayerData
wait 1
click UI_Main/Menu/Btn_Setting
wait 1
)";

}  // namespace game_client
