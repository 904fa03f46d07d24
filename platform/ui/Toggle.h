#pragma once

#include <string>

#include "platform/engine/Handle.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/ToggleGroup.h"
#include "platform/ui/WidgetEvent.h"

namespace platform::ui {

// An on/off switch. Its value-changed listeners run only when the state really changes. In a toggle group,
// switching one on switches the others off first (each notified, in group order), and the one switched
// on is notified last.
class Toggle : public Selectable {
public:
    WidgetEvent<bool> onValueChanged;

    bool IsOn() const { return isOn_; }
    void SetIsOn(bool value) { Set(value, true); }
    void SetIsOnWithoutNotify(bool value) { Set(value, false); }

    ToggleGroup* Group() const { return group_.Get(); }
    // Joins `group` (null: leaves the current one), as its last member.
    void SetGroup(ToggleGroup* group);

    std::string Describe() const override;

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    friend class ToggleGroup;
    void Set(bool value, bool notify);

    bool isOn_ = false;
    Handle<ToggleGroup> group_;
};

}  // namespace platform::ui
