#pragma once

#include <string>

namespace game {

// What the levels ask of the battle windows, which come after the shell: the windows implement these
// and are found by their type name through the window manager. Main thread only.

// The battle HUD ("UI_Game").
class ILevelHud {
public:
    virtual ~ILevelHud() = default;
    // Counts the formation's bonds, draws the formation strip and applies the stored battle speed.
    virtual void InitFetter() = 0;
    // The level line (the tower's countdown).
    virtual void ShowLevelName(const std::string& text) = 0;
};

// The level map ("UI_Map"): redraws its shown level cells.
class ILevelMap {
public:
    virtual ~ILevelMap() = default;
    virtual void RefreshShownLevels() = 0;
};

}  // namespace game
