#include "platform/ui/Image.h"

#include <fmt/format.h>

namespace platform::ui {

std::string Image::Describe() const {
    std::string result = "image " + (sprite ? sprite->name : std::string("(no sprite)"));
    if (fillAmount_ != 1) result += fmt::format(" fill {:.2f}", fillAmount_);
    if (!(color == Color::White())) result += " " + color.ToString();
    return result;
}

}  // namespace platform::ui
