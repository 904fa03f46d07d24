/*
 * Builds the object trees of the role and monster templates in code. Both share BuildFighter and
 * differ only in the fighter component put on the root, Archer or Slime. GameEntity later finds
 * the parts by path and child order, so names and order here must match what it looks up.
 */
#include "game/shell/battle/EntityTemplates.h"

#include "game/shell/battle/BufferItemView.h"
#include "game/shell/battle/PlayerEntity.h"
#include "game/shell/battle/Slime.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SpawnedObjectPool.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"

namespace SrcFramework {

namespace {

void BuildFighter(platform::SceneObject& root, GameEntity& entity) {
    platform::Engine& engine = root.GetEngine();
    // Must stay the first child: GameEntity::FlashHit tints whatever child 0 is.
    platform::SceneObject& sprite = engine.CreateObject("Sprite", &root);
    entity.roleSprite = sprite.AddComponent<platform::SpriteRenderer>();
    root.AddComponent<platform::Animator>();

    platform::SceneObject& canvas = engine.CreateObject("Canvas", &root);
    // GameEntity::Initialized looks each bar up as "Canvas/<name>"; a name it can't find ends its
    // setup with a logged error.
    for (const char* bar : {"Bar_Hp", "Bar_Skill", "Bar_Action", "Bar_Shield"}) {
        platform::SceneObject& object = engine.CreateObject(bar, &canvas);
        object.AddComponent<platform::ui::Slider>();
        // The bar's fill, tinted per fighter (a boss's HP bar is red).
        engine.CreateObject("Fill", &object).AddComponent<platform::ui::Image>();
    }
    platform::SceneObject& list = engine.CreateObject("BuffListView", &canvas);
    auto& pool = list.AddComponent<platform::SpawnedObjectPool>();
    platform::SceneObject& prototype = engine.CreateObject("BuffIcon", &list);
    prototype.AddComponent<platform::ui::Image>();
    // GameEntity::AddBuff throws if a spawned icon lacks this component.
    prototype.AddComponent<BufferItemView>();
    prototype.SetActive(false);
    pool.SetTemplate(prototype);
}

}  // namespace

void BuildRoleTemplate(platform::SceneObject& root) {
    BuildFighter(root, root.AddComponent<Archer>());
}

void BuildMonsterTemplate(platform::SceneObject& root) {
    BuildFighter(root, root.AddComponent<Slime>());
}

}  // namespace SrcFramework
