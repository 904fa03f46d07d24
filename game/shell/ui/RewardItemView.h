#pragma once

#include <cstdint>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace game {

// A reward cell of the task list: a prop icon and its count.
class RewardItemView : public platform::Component {
public:
    static constexpr std::string_view kFullTypeName = "RewardItemView";

    platform::Handle<platform::ui::Image> icon;
    platform::Handle<platform::ui::Text> number_Text;

    // The icon of the prop's configuration row (its SpriteName among the prop icons) and "x" + number.
    void SetData(int32_t prop_id, int32_t number);
};

}  // namespace game
