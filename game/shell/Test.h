#pragma once

#include <string_view>

#include "platform/engine/Component.h"

namespace game {

// Developer test of the named events, with no effect on the game: when it starts it registers a
// handler of "ceshi" that logs its first argument when that is text; a left mouse press triggers
// "ceshi" with "你好世界", a right press removes the event. Main thread only.
class Test final : public platform::Component {
public:
    static constexpr std::string_view kFullTypeName = "Test";

protected:
    void OnStart() override;
    void OnFrame() override;
};

}  // namespace game
