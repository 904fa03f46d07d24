/*
 * Redraws a reusable line: marks are switched off first so none stay lit from an earlier call.
 */
#include "game/windows/FetterItem.h"

#include "platform/engine/SceneObject.h"

namespace game {

void FetterItem::SetData(const std::string& name, const platform::Color& color, int32_t level) {
    for (const auto& mark : levels)
        if (mark) mark->GetSceneObject().SetActive(false);
    if (FetterName_Text) {
        FetterName_Text->color = color;
        FetterName_Text->text = name;
    }
    // The list size caps the count: with 3 marks, level 5 lights 3.
    for (int32_t i = 0; i < level && i < static_cast<int32_t>(levels.size()); ++i) {
        if (!levels[static_cast<size_t>(i)]) continue;
        levels[static_cast<size_t>(i)]->GetSceneObject().SetActive(true);
        levels[static_cast<size_t>(i)]->color = color;
    }
}

}  // namespace game
