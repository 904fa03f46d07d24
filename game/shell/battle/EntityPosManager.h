#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "game/shell/SrcMonoSingleton.h"
#include "platform/engine/Assets.h"
#include "platform/engine/EngineMath.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SpriteRenderer.h"

namespace platform {
class SceneObject;
}

namespace game {
class BackGroundMove;
}

namespace SrcFramework {

// The formation and the background: the slots' local positions under the two origins "PlayerOri" and
// "MonsterOri" (children of this manager's object, under which fighters are made), and the five
// scrolling layers of the current background. Kept across scene loads; every scene change destroys
// the fighters under both origins. Main thread only.
class EntityPosManager : public SrcMonoSingleton<EntityPosManager> {
public:
    static constexpr std::string_view kFullTypeName = "EntityPosManager";
    static constexpr size_t kLayers = 5;
    // The five layers' scene objects, in layer order.
    static constexpr const char* kLayerNames[kLayers] = {"森林远景1", "森林远景2-1", "森林远景2-2",
                                                         "森林远景3", "森林远景4"};

    // Scene data: the formation slots' local positions.
    std::vector<platform::Vector3> enemy;
    std::vector<platform::Vector3> player;
    std::vector<platform::Handle<game::BackGroundMove>> bgMoves;
    std::vector<platform::Handle<platform::SpriteRenderer>> bgImgs;
    // Scene data: five per background, background n using entries 5n to 5n + 4.
    std::vector<std::shared_ptr<const platform::Sprite>> bgSprites;

    platform::SceneObject* PlayerOri() const;
    platform::SceneObject* MonsterOri() const;

    void InitBG();
    // Layer i shows bgSprites[levelID x 5 + i]; an index past the list is logged and that layer kept.
    void SwitchBackground(int32_t levelID);
    // Both origins 20 units out (the player's only with `containPlayer`), then the background scrolls.
    void ResetPos(bool containPlayer);
    void BGMove(bool enable);

    void OnInit() override;

protected:
    void OnDestroy() override;

private:
    uint64_t sceneChanged_ = 0;
};

}  // namespace SrcFramework
