/*
 * Fills a reward card, hiding the label that does not fit its kind.
 */
#include "game/shell/ui/TrophyItem.h"

#include <string>

namespace game {

void TrophyItem::SetData(TrophyType type, std::shared_ptr<const platform::Sprite> icon, int32_t Num,
                         int32_t Level, bool isSureDrop, bool isFirstPass) {
    if (type == TrophyType::Prop) LevelTmp->GetSceneObject().SetActive(false);
    if (type == TrophyType::Equip) NumTmp->GetSceneObject().SetActive(false);
    if (isSureDrop) DropGo->SetActive(true);
    // A first pass alone changes the badge's text without showing the badge.
    if (isFirstPass) {
        platform::ui::Text* badge = DropGo->GetComponentInChildren<platform::ui::Text>(true);
        if (badge == nullptr) throw platform::NullReferenceException("The drop badge has no text label.");
        badge->text = "首通";
    }
    // Both labels are written whatever the type, since the unfitting one is hidden; level 5 gives
    // "Lv5".
    LevelTmp->text = "Lv" + std::to_string(Level);
    NumTmp->text = std::to_string(Num);
    Icon->sprite = std::move(icon);
}

}  // namespace game
