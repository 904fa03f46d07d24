/*
 * Decides whether a widget takes input by walking up its parent chain.
 */
#include "platform/ui/Selectable.h"

#include "platform/engine/SceneObject.h"
#include "platform/ui/CanvasGroup.h"

namespace platform::ui {

bool Selectable::IsInteractive() const {
    if (!interactable || !IsActiveAndEnabled()) return false;
    // Starts at the widget's own object; one active blocking group is enough.
    for (const SceneObject* object = &GetSceneObject(); object != nullptr; object = object->Parent()) {
        for (const CanvasGroup* group : object->GetComponents<CanvasGroup>()) {
            if (group->IsActiveAndEnabled() && !group->interactable) return false;
        }
    }
    return true;
}

}  // namespace platform::ui
