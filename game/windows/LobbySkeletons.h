#pragma once

#include <string_view>

#include "game/shell/UIBase.h"

namespace game {

// Lobby windows whose behaviour comes later: each is a bare window on a template of its own, so that
// every button of the main window opens something. A window that gains its behaviour leaves this list.
#define GAME_LOBBY_SKELETON_WINDOWS(W) \
    W(UI_Task)                         \
    W(UI_Boos)                         \
    W(UI_Sign)                         \
    W(UI_RankList)                     \
    W(UI_CDKEY)                        \
    W(UI_Map)                          \
    W(UI_Underground)                  \
    W(UI_Offline)                      \
    W(UI_Forge)                        \
    W(UI_Shop)

#define GAME_LOBBY_SKELETON_CLASS(Name)                          \
    class Name final : public SrcFramework::UI::UIBase {         \
    public:                                                      \
        static constexpr std::string_view kFullTypeName = #Name; \
    };
GAME_LOBBY_SKELETON_WINDOWS(GAME_LOBBY_SKELETON_CLASS)
#undef GAME_LOBBY_SKELETON_CLASS

}  // namespace game
