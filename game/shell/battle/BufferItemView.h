#pragma once

#include <memory>

#include "game/shell/battle/BufferModel.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/SpawnedObjectPool.h"
#include "platform/ui/Image.h"

namespace SrcFramework {

// The icon of one buff over a battle entity: a pooled object from the entity's buff-icon pool. The
// entity fills it when the buff is added; the buff manager drains its fill as the buff runs out. Its
// spawn and despawn notifications do nothing. Main thread only.
class BufferItemView : public platform::Component, public platform::IPoolNotified {
public:
    BufferItemView() = default;
    // A copy (a view spawned from the pool's prototype) shows its own image, not the prototype's.
    BufferItemView(const BufferItemView& other) : platform::Component(other) {}

    platform::Handle<platform::ui::Image> icon;
    std::shared_ptr<BufferModel> model;

    void OnSpawned() override {}
    void OnDespawned() override {}

protected:
    // Without a linked image, the image on its own object.
    void OnCreate() override {
        if (!icon.WasSet()) icon = GetSceneObject().GetComponent<platform::ui::Image>();
    }
};

}  // namespace SrcFramework
