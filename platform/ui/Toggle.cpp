#include "platform/ui/Toggle.h"

#include "platform/ui/ToggleGroup.h"

namespace platform::ui {

void Toggle::SetGroup(ToggleGroup* group) {
    if (ToggleGroup* current = group_.Get()) current->Leave(*this);
    group_ = group;
    if (group != nullptr) {
        group->Join(*this);
        if (isOn_) Set(true, false);
    }
}

void Toggle::OnCreate() {
    // A copy of a template keeps the group it was set up with; it joins when it comes to life.
    if (ToggleGroup* group = group_.Get()) group->Join(*this);
}

void Toggle::OnDestroy() {
    if (ToggleGroup* group = group_.Get()) group->Leave(*this);
}

void Toggle::Set(bool value, bool notify) {
    ToggleGroup* group = group_.Get();
    if (!value && isOn_ && group != nullptr && !group->allowSwitchOff) {
        // The one toggle that is on stays on until another member is switched on.
        bool otherOn = false;
        for (Toggle* member : group->Toggles()) otherOn = otherOn || (member != this && member->isOn_);
        if (!otherOn) return;
    }
    if (value && group != nullptr) {
        for (Toggle* member : group->Toggles()) {
            if (member != this && member->isOn_) {
                member->isOn_ = false;
                if (notify) member->onValueChanged.Invoke(false);
            }
        }
    }
    if (isOn_ == value) return;
    isOn_ = value;
    if (notify) onValueChanged.Invoke(value);
}

std::string Toggle::Describe() const {
    std::string result = isOn_ ? "toggle on" : "toggle off";
    if (!interactable) result += ", not interactable";
    return result;
}

}  // namespace platform::ui
