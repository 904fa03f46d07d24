#pragma once

namespace platform {
class SceneObject;
}

namespace SrcFramework {

// Builders of the two entity templates (the role template with an Archer, the monster template with a
// Slime): the fighter's picture as its first child "Sprite", the bars "Canvas/Bar_Hp", "Canvas/Bar_Skill",
// "Canvas/Bar_Action", "Canvas/Bar_Shield", the buff icon pool "Canvas/BuffListView" with its icon
// prototype, and the animator. Registered as object templates by whoever sets up the battle scene.
void BuildRoleTemplate(platform::SceneObject& root);
void BuildMonsterTemplate(platform::SceneObject& root);

}  // namespace SrcFramework
