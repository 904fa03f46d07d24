#pragma once

#include <string>

#include <fmt/format.h>

#include "platform/ui/Selectable.h"
#include "platform/ui/WidgetEvent.h"

namespace platform::ui {

// A one-line text entry. Value-changed listeners run when the text really changes; end-edit listeners
// when the user finishes typing (the test driver's Type does both).
class InputField : public Selectable {
public:
    WidgetEvent<const std::string&> onValueChanged;
    WidgetEvent<const std::string&> onEndEdit;

    const std::string& Text() const { return text_; }
    void SetText(std::string text) {
        if (text == text_) return;
        text_ = std::move(text);
        onValueChanged.Invoke(text_);
    }
    void SetTextWithoutNotify(std::string text) { text_ = std::move(text); }

    std::string Describe() const override {
        return fmt::format("input \"{}\"{}", text_, interactable ? "" : ", not interactable");
    }

private:
    std::string text_;
};

}  // namespace platform::ui
