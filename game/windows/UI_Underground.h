#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "game/shell/UIBase.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace game {

class TierItem;

// The tower window: one cell per tier from 1 to the highest tier reached (UserinfoData.Tier_num),
// rebuilt on every opening. Every listed tier can be fought with a tower ticket. Main thread only.
class UI_Underground final : public SrcFramework::UI::UIBase {
public:
    static constexpr std::string_view kFullTypeName = "UI_Underground";

    platform::Handle<platform::SceneObject> TierOri;
    platform::Handle<TierItem> TierPrefab;

    void OpenUI(std::shared_ptr<UIArgBase> arg) override;
    void RefreshUI();
};

// One tower tier cell: "地下{0}层", whether the tier is passed, and a button that starts its level.
class TierItem final : public platform::Component {
public:
    static constexpr std::string_view kFullTypeName = "TierItem";

    platform::Handle<platform::ui::Text> LockText, NameText;
    platform::Handle<platform::ui::Button> ClickBtn;

    void SetData(int32_t tierNumber);
    // Finds the widgets among the cell's children ("LockText", "NameText", "ClickBtn").
    void Bind();
};

}  // namespace game
