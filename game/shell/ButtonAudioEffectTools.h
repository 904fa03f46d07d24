#pragma once

#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/ui/Button.h"

namespace game {

// Gives the button on its own object the click sound of the audio component.
class ButtonAudioEffectTools : public platform::Component {
public:
    static constexpr std::string_view kFullTypeName = "ButtonAudioEffectTools";

    platform::Handle<platform::ui::Button> target;

protected:
    void OnCreate() override;
};

}  // namespace game
