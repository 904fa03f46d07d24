#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/EngineMath.h"
#include "platform/engine/Handle.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace game {

// One bond line of the battle HUD: the bond's name and one mark per formation role carrying it.
class FetterItem final : public platform::Component {
public:
    static constexpr std::string_view kFullTypeName = "FetterItem";

    platform::Handle<platform::ui::Text> FetterName_Text;
    std::vector<platform::Handle<platform::ui::Image>> levels;

    // Hides every mark, then shows the first `level` marks in `color`.
    void SetData(const std::string& name, const platform::Color& color, int32_t level);
};

}  // namespace game
