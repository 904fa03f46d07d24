#pragma once

#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace game {

// One chat line, cloned by the chat window: an icon (the chat window leaves it), the sender's nickname
// and the text.
class ChatItem : public platform::Component {
public:
    static constexpr std::string_view kFullTypeName = "ChatItem";

    platform::Handle<platform::ui::Image> icon;
    platform::Handle<platform::ui::Text> nick;
    platform::Handle<platform::ui::Text> text;
};

}  // namespace game
