#include "game/shell/ShellItemHooks.h"

#include "game/shell/ui/GameLookups.h"
#include "game/shell/ui/PopMsg.h"

namespace game {

ShellItemHooks& ShellItemHooks::Instance() {
    static ShellItemHooks hooks;
    return hooks;
}

const cfg::Tables& ShellItemHooks::Tables() const {
    return IGameLookups::Require().Tables();
}

void ShellItemHooks::ShowPropGain(const std::string& spriteName, const std::string& message,
                                  const std::string& title) {
    PopMsg::I()->ShowMsg(IGameLookups::Require().PropIcon(spriteName), message, title);
}

}  // namespace game
