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
# The level map: the first level's rewards, its battle and the result, then back to the lobby.
click UI_Main/Menu/Btn_Level
click UI_Map/normalLevelView/Content/区域item[4]/Battle_Btn
click UI_Map/RewardPage/StartBattleBtn
until window UI_Game
until 600 window UI_Win
click UI_Win/CloseBtn
until window UI_Main
)";

}  // namespace game_client
