#pragma once

#include <string>

#include "game/data/records/PlayerItemHooks.h"

namespace game {

// The shell's side of the player-record prop operations: the tables and prop icons from the game-state
// lookups, gain toasts as icon toasts (PopMsg), and the redraw of the prop grid and the bag's gem tab
// (PropViewHooks.h).
// The game-state holder installs it (UserinfoData::SetItemHooks(&ShellItemHooks::Instance())).
class ShellItemHooks final : public Ashgrove::IPlayerItemHooks {
public:
    static ShellItemHooks& Instance();

    const cfg::Tables& Tables() const override;
    void ShowPropGain(const std::string& spriteName, const std::string& message,
                      const std::string& title) override;
    void RedrawPropViews() override;
};

}  // namespace game
