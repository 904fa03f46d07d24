#pragma once

namespace game {

// The prop views that the player-record prop operations redraw (ShellItemHooks::RedrawPropViews). The
// shell cannot include the windows: the prop grid manager is found as a live component implementing
// IPropGridRefresh, the bag window by its name through the window manager. Main thread only.

// The prop grid: redraws every cell it shows, without changing its cell count.
class IPropGridRefresh {
public:
    virtual ~IPropGridRefresh() = default;
    virtual void RefreshShownProps() = 0;
};

// The bag window ("UI_Bag"): rebuilds its gem tab, when it has one.
class IBagGemRefresh {
public:
    virtual ~IBagGemRefresh() = default;
    virtual void RefreshGemTab() = 0;
};

}  // namespace game
