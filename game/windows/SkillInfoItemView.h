#pragma once

#include <cstdint>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace cfg {
class Skill;
}

namespace game {

// A skill cell (icon, name, level) for a list of skills; no window of the game fills one yet.
class SkillInfoItemView final : public platform::Component {
public:
    static constexpr std::string_view kFullTypeName = "SkillInfoItemView";

    platform::Handle<platform::ui::Image> icon;
    platform::Handle<platform::ui::Text> skillNameTmp, skillLevelTmp;

    void InitModelData(const cfg::Skill& model, int32_t Level);
};

}  // namespace game
