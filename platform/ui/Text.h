#pragma once

#include <string>
#include <string_view>

#include "platform/engine/EngineMath.h"
#include "platform/ui/Widget.h"

namespace platform::ui {

// A text label. With `richText` on, markup tags (<color=...>, <b>, <i>, <size=...> and their closing
// forms) style the text and are not shown.
class Text : public Widget {
public:
    std::string text;
    Color color = Color::White();
    bool richText = true;

    // The characters a reader would see: the text without its markup when rich text is on.
    std::string VisibleText() const { return richText ? StripMarkup(text) : text; }

    std::string Describe() const override;

    // Removes the markup tags named above; any other text in angle brackets stays.
    static std::string StripMarkup(std::string_view text);
};

}  // namespace platform::ui
