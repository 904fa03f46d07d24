#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "game/shell/SrcMonoSingleton.h"
#include "platform/tween/Tween.h"

namespace SrcFramework {

// The battle's camera shake and the battle-start slide. Main thread only.
class PerformanceManager : public SrcMonoSingleton<PerformanceManager> {
public:
    static constexpr std::string_view kFullTypeName = "PerformanceManager";
    // The slide's length in seconds of game time.
    static constexpr float kSlideSeconds = 5;

    // Scene data: the camera shake's length in seconds and its strength.
    float duration = 0.2f;
    float strength = 0.3f;
    std::shared_ptr<platform::tween::Tween> PlayerMove, MonsterMove, CamaraShake;

    // Shakes the main camera; it returns to (0, 0, -50) when the shake completes.
    void CameraShake();
    void StopPerforman();
    // Both origins slide in from 20 units out over 5 s while the background scrolls; when the
    // monsters stand, `OnComplete` runs and the background stops.
    void PlayBattleStartAnim(std::function<void()> OnComplete, bool containPlayer);
};

}  // namespace SrcFramework
