/*
 * Draws one skill into the cell's linked widgets, skipping those not linked: the icon is looked up
 * by the model's icon name among the global skill icons, and level 3 reads "Lv.3".
 */
#include "game/windows/SkillInfoItemView.h"

#include <fmt/format.h>

#include "game/data/config/rows/Skill.h"
#include "game/shell/Global.h"
#include "game/windows/EquipLook.h"

namespace game {

void SkillInfoItemView::InitModelData(const cfg::Skill& model, int32_t Level) {
    if (icon) icon->sprite = EquipLook::Named(Global::I()->SkillIcons, model.Icon());
    if (skillNameTmp) skillNameTmp->text = model.Name();
    if (skillLevelTmp) skillLevelTmp->text = fmt::format("Lv.{0}", Level);
}

}  // namespace game
