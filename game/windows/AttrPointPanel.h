#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/tasks/Task.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace SrcFramework {
class RoleEntityData;
}

namespace game {

// The attribute-point page of the role window: the shown role's strength, endurance, luck and free
// points; a point button spends one free point (295) and the page applies a success to the record
// itself; the reset button gives the points back through the request object of 327, whose card the
// server checks. Redrawn each time the page becomes visible. Main thread only.
class AttrPointPanel final : public platform::Component {
public:
    static constexpr std::string_view kFullTypeName = "AttrPointPanel";
    enum PointIndex : int32_t { Strength = 1, Endurance = 2, Luck = 3 };

    platform::Handle<platform::ui::Button> strengthBtn, enduranceBtn, luckBtn;
    platform::Handle<platform::ui::Text> strengthTmp, enduranceTmp, luckTmp, levelUpPointTmp;
    platform::Handle<platform::ui::Button> Btn_ResetRolePoint;

    void RefreshUI();
    // The shown role's asset when it has a free point; otherwise the toast "天赋点不足" and null.
    std::shared_ptr<SrcFramework::RoleEntityData> CheckPointEnough();
    void AddStrengthPoint() { AddPoint(Strength); }
    void AddEndurancePoint() { AddPoint(Endurance); }
    void AddLuckPoint() { AddPoint(Luck); }
    // The point request; not awaited by its callers.
    platform::Task<> UpdateRolePointInfo(int32_t rid, int32_t index);

protected:
    void OnCreate() override;
    void OnEnable() override { RefreshUI(); }

private:
    void AddPoint(PointIndex index);
    void ResetPoints();
};

}  // namespace game
