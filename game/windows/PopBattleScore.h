#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "game/shell/SrcMonoSingleton.h"
#include "platform/engine/Handle.h"
#include "platform/tween/Sequence.h"
#include "platform/ui/Text.h"

namespace game {

// The popup that animates a change of the role window's battle power: the number counts from the old
// power to the new one over 1.2 s beside the difference ("+50" green, "-50" red) and the popup hides at
// 2 s; a new change restarts it. Made on first use when the scene holds none, with its two labels
// "ScoreTmp" and "ScoreAddTmp" as children. Main thread only.
class PopBattleScore final : public SrcFramework::SrcMonoSingleton<PopBattleScore> {
public:
    static constexpr std::string_view kFullTypeName = "PopBattleScore";
    static constexpr float kCountSeconds = 1.2f;
    static constexpr float kHideSeconds = 2;

    platform::Handle<platform::ui::Text> ScoreTmp, ScoreAddTmp;
    bool isShow = false;
    // The number shown while animating.
    int32_t BattleScore = 0;
    std::shared_ptr<platform::tween::Sequence> se;

    // Nothing for equal values.
    void Show(int32_t from, int32_t to);

    void OnInit() override;

protected:
    void OnFrame() override;
};

}  // namespace game
