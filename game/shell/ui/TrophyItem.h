#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/engine/Assets.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace game {

// The kind of a reward card: a piece of equipment (shown with its level) or a currency or prop (shown
// with its count).
enum class TrophyType : int32_t { Equip = 0, Prop = 1 };

// A reward card of the level map's reward page and of the battle result window.
class TrophyItem : public platform::Component {
public:
    static constexpr std::string_view kFullTypeName = "TrophyItem";

    platform::Handle<platform::ui::Text> LevelTmp;
    platform::Handle<platform::ui::Text> NumTmp;
    // A badge object carrying its own text label.
    platform::Handle<platform::SceneObject> DropGo;
    platform::Handle<platform::ui::Image> Icon;

    // A prop hides the level label, equipment the count label; `isSureDrop` shows the badge (otherwise it
    // keeps the template's state) and `isFirstPass` writes "首通" on it; then the level ("Lv" + Level), the
    // count and the icon are set.
    void SetData(TrophyType type, std::shared_ptr<const platform::Sprite> icon, int32_t Num, int32_t Level,
                 bool isSureDrop, bool isFirstPass);
};

}  // namespace game
