#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "game/shell/SrcMonoSingleton.h"
#include "platform/engine/Assets.h"

namespace game {

// The icon toasts announcing gains: each ShowMsg shows one more toast at once under this object (any
// number can be visible together), taken from the pool manager's message pool. Main thread only.
class PopMsg : public SrcFramework::SrcMonoSingleton<PopMsg> {
public:
    static constexpr std::string_view kFullTypeName = "PopMsg";

    void ShowMsg(std::shared_ptr<const platform::Sprite> Icon, const std::string& msg,
                 const std::string& title);
};

}  // namespace game
