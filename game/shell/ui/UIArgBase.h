#pragma once

namespace game {

// What a window is given when it opens; windows that expect a particular kind test the argument's type
// (std::dynamic_pointer_cast) first. Shared: the window keeps it as long as it likes.
class UIArgBase {
public:
    virtual ~UIArgBase() = default;
};

}  // namespace game
