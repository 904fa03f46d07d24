/*
 * Moves the two origins that carry the fighters and drives the background layers. SwitchBackground
 * and BGMove both start with InitBG, which looks the layers up by name again, because this manager
 * outlives scene changes while the layers it found earlier may not. OnInit subscribes to scene
 * changes to clear the fighters under both origins, and OnDestroy takes that subscription back.
 */
#include "game/shell/battle/EntityPosManager.h"

#include <fmt/format.h>

#include "framework/base/helpers/ArrayExtend.h"
#include "game/shell/BackGroundMove.h"
#include "platform/engine/Console.h"
#include "platform/engine/SceneLoader.h"

namespace SrcFramework {

namespace {

constexpr float kOffstage = 20;

void DestroyChildren(platform::SceneObject* origin) {
    if (origin != nullptr) ::ArrayExtend::ClearChildObjects(*origin);
}

}  // namespace

void EntityPosManager::OnInit() {
    platform::Engine& engine = GetEngine();
    engine.KeepAcrossLoads(GetSceneObject());
    // No fighter survives a scene change: the slots still name them and then read as empty.
    sceneChanged_ = engine.Scenes().SceneChanged.Add(
        [self = platform::Handle<EntityPosManager>(this)](const std::string&, const std::string&) {
            // The callback holds a handle instead of `this`, so a call after the manager is gone
            // does nothing.
            if (EntityPosManager* manager = self.Get()) {
                DestroyChildren(manager->PlayerOri());
                DestroyChildren(manager->MonsterOri());
            }
        });
}

void EntityPosManager::OnDestroy() {
    GetEngine().Scenes().SceneChanged.Remove(sceneChanged_);
}

platform::SceneObject* EntityPosManager::PlayerOri() const {
    return GetSceneObject().FindChild("PlayerOri");
}

platform::SceneObject* EntityPosManager::MonsterOri() const {
    return GetSceneObject().FindChild("MonsterOri");
}

void EntityPosManager::InitBG() {
    bgImgs.clear();
    bgMoves.clear();
    for (const char* name : kLayerNames) {
        platform::SceneObject* layer = GetEngine().Find(name);
        if (layer == nullptr) {
            platform::Console::LogError(fmt::format("The background layer '{0}' is missing.", name));
            // A missing layer is left out of both lists, so entries at the same position in
            // bgMoves and bgImgs still belong to one object.
            continue;
        }
        bgMoves.push_back(layer->GetComponent<game::BackGroundMove>());
        bgImgs.push_back(layer->GetComponent<platform::SpriteRenderer>());
    }
}

void EntityPosManager::SwitchBackground(int32_t levelID) {
    InitBG();
    for (size_t i = 0; i < bgImgs.size(); ++i) {
        // Background 2, layer 3 gives 2 x 5 + 3 = 13. The product is taken in 64 bits so that a
        // large levelID can't overflow before the range check; a negative one gives a negative
        // index and is refused there.
        const int64_t index =
            static_cast<int64_t>(levelID) * static_cast<int64_t>(kLayers) + static_cast<int64_t>(i);
        if (index < 0 || index >= static_cast<int64_t>(bgSprites.size())) {
            platform::Console::LogError(fmt::format("Background {0} has no sprite {1}.", levelID, index));
            continue;
        }
        if (bgImgs[i]) bgImgs[i]->sprite = bgSprites[static_cast<size_t>(index)];
    }
}

void EntityPosManager::ResetPos(bool containPlayer) {
    if (containPlayer) {
        if (platform::SceneObject* origin = PlayerOri())
            origin->GetTransform().SetPosition({-kOffstage, 0, 0});
    }
    // Only the origin moves: the slots' positions are local to it, so the fighters under it shift
    // together and keep their formation.
    if (platform::SceneObject* origin = MonsterOri()) origin->GetTransform().SetPosition({kOffstage, 0, 0});
    BGMove(true);
}

void EntityPosManager::BGMove(bool enable) {
    InitBG();
    for (const auto& layer : bgMoves) {
        if (layer) layer->isEnable = enable;
    }
}

}  // namespace SrcFramework
