/*
 * Lets the player-record operations reach tables, toasts and views through an interface, without
 * knowing the shell. The object has no fields of its own: each call looks up its target afresh.
 */
#include "game/shell/ShellItemHooks.h"

#include "game/shell/PropViewHooks.h"
#include "game/shell/UIComponent.h"
#include "game/shell/ui/GameLookups.h"
#include "game/shell/ui/PopMsg.h"
#include "platform/engine/Engine.h"

namespace game {

ShellItemHooks& ShellItemHooks::Instance() {
    // Built on the first call and kept until the program ends, so a stored pointer to it stays
    // valid.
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

void ShellItemHooks::RedrawPropViews() {
    if (platform::Engine* engine = platform::Engine::TryCurrent()) {
        if (auto* grid = engine->FindComponent<IPropGridRefresh>(true)) grid->RefreshShownProps();
    }
    // The cast gives null both for a missing panel and for one without the interface, so one test
    // covers both.
    if (auto* bag =
            dynamic_cast<IBagGemRefresh*>(SrcFramework::Runtime::Component::UIComponent::GetPanel("UI_Bag")))
        bag->RefreshGemTab();
}

}  // namespace game
