#pragma once

#include <memory>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SpawnedObjectPool.h"
#include "platform/tween/Sequence.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectangleTransform.h"
#include "platform/ui/Text.h"

namespace game {

// One icon toast, a pooled object of the message pool. Each time it is taken from the pool it runs a
// fresh timeline in game time: fade in to alpha 1 over the first second, fade out from 3 s to 4 s, back
// to the pool at 4.1 s. Going back to the pool stops the timeline.
class PopMsgItem : public platform::Component, public platform::IPoolNotified {
public:
    static constexpr std::string_view kFullTypeName = "PopMsgItem";

    platform::Handle<platform::ui::CanvasGroup> _group;
    platform::Handle<platform::ui::Image> Icon;
    platform::Handle<platform::ui::Text> TitleText;
    platform::Handle<platform::ui::Text> MsgText;
    platform::Handle<platform::ui::RectangleTransform> trans;
    // The running timeline, or none.
    std::shared_ptr<platform::tween::Sequence> se;

    PopMsgItem() = default;
    // A copy (a template cloned into the pool) starts without a timeline.
    PopMsgItem(const PopMsgItem& other);

    void OnSpawned() override;
    void OnDespawned() override;
};

}  // namespace game
