#pragma once

#include <string>
#include <vector>

#include "platform/engine/Handle.h"
#include "platform/ui/Widget.h"

namespace platform::ui {

class Toggle;

// Makes its toggles exclusive: at most one is on. Without `allowSwitchOff` the toggle that is on cannot
// be switched off directly (one of the group stays on once any has been switched on).
class ToggleGroup : public Widget {
public:
    bool allowSwitchOff = false;

    // The live member toggles in the order they joined (the group order).
    std::vector<Toggle*> Toggles() const;
    // The first member that is on, or null.
    Toggle* ActiveToggle() const;
    void SetAllTogglesOff();

    std::string Describe() const override;

private:
    friend class Toggle;
    void Join(Toggle& toggle);
    void Leave(Toggle& toggle);

    std::vector<Handle<Toggle>> members_;
};

}  // namespace platform::ui
