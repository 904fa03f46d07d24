#pragma once

#include <string>

namespace cfg {
class Tables;
}

namespace Ashgrove {

// What the prop and shop operations of UserinfoData need from the game shell: the configuration
// tables, the gain toast and the redraw of the open prop views. The shell sets one at start-up
// (UserinfoData::SetItemHooks); main thread only.
class IPlayerItemHooks {
public:
    virtual ~IPlayerItemHooks() = default;
    // The game's configuration tables.
    virtual const cfg::Tables& Tables() const = 0;
    // The icon toast of a prop gain: the icon is the prop icon whose sprite name is `spriteName` (none
    // when no icon has that name).
    virtual void ShowPropGain(const std::string& spriteName, const std::string& message,
                              const std::string& title) = 0;
    // Redraws the cells the prop grid shows and the bag's gem tab, where they exist.
    virtual void RedrawPropViews() = 0;
};

}  // namespace Ashgrove
