/*
 * Keeps the member list that Toggle::Set consults for exclusivity; toggles enter and leave it
 * through Join and Leave.
 */
#include "platform/ui/ToggleGroup.h"

#include <algorithm>

#include "platform/ui/Toggle.h"

namespace platform::ui {

std::vector<Toggle*> ToggleGroup::Toggles() const {
    std::vector<Toggle*> result;
    for (const Handle<Toggle>& member : members_) {
        if (Toggle* toggle = member.Get()) result.push_back(toggle);
    }
    return result;
}

Toggle* ToggleGroup::ActiveToggle() const {
    for (Toggle* toggle : Toggles()) {
        if (toggle->IsOn()) return toggle;
    }
    return nullptr;
}

void ToggleGroup::SetAllTogglesOff() {
    const bool allowed = allowSwitchOff;
    // Toggle::Set refuses to switch off the last toggle that is on unless this flag is set, so it
    // is lifted for the loop.
    allowSwitchOff = true;
    for (Toggle* toggle : Toggles()) toggle->SetIsOn(false);
    allowSwitchOff = allowed;
}

void ToggleGroup::Join(Toggle& toggle) {
    for (const Handle<Toggle>& member : members_) {
        // A toggle that joins again keeps its place in the group order.
        if (member.Get() == &toggle) return;
    }
    members_.emplace_back(toggle);
}

void ToggleGroup::Leave(Toggle& toggle) {
    std::erase_if(members_, [&](const Handle<Toggle>& member) { return member == Handle<Toggle>(toggle); });
}

std::string ToggleGroup::Describe() const {
    return "toggle group of " + std::to_string(Toggles().size());
}

}  // namespace platform::ui
