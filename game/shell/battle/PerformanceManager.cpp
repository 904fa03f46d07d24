/*
 * Plays the battle's tweens: a shake of the main camera and the slide that brings the two sides to
 * x = 0. The running tweens are held in members so that a later call can kill them. The slide
 * relies on EntityPosManager to place the origins first and to stop the background afterwards.
 */
#include "game/shell/battle/PerformanceManager.h"

#include "game/shell/battle/EntityPosManager.h"
#include "platform/engine/Camera.h"
#include "platform/tween/Tweens.h"

namespace SrcFramework {

namespace {

constexpr platform::Vector3 kCameraHome{0, 0, -50};

// The pointer stays set after the kill; a null one means that nothing has been played yet.
void Stop(std::shared_ptr<platform::tween::Tween>& tween) {
    if (tween) tween->Kill();
}

}  // namespace

void PerformanceManager::CameraShake() {
    platform::Camera* camera = platform::Camera::Main(GetEngine());
    if (camera == nullptr) return;
    platform::tween::ShakeTween::Settings settings;
    settings.strength = strength;
    settings.vibrato = 10;
    settings.randomness = 90;
    settings.fadeOut = true;
    settings.mode = platform::tween::ShakeRandomness::Harmonic;
    // The old shake must end before the new one starts, or both would move the same camera.
    Stop(CamaraShake);
    auto shake = platform::tween::ShakePosition(camera->GetSceneObject(), duration, settings);
    // The callback holds a handle and tests it, because the camera may be gone by the time the
    // shake completes.
    shake->OnComplete([eye = platform::Handle<platform::Camera>(camera)] {
        if (eye) eye->GetSceneObject().GetTransform().SetLocalPosition(kCameraHome);
    });
    CamaraShake = shake;
}

void PerformanceManager::StopPerforman() {
    Stop(PlayerMove);
    Stop(MonsterMove);
    Stop(CamaraShake);
}

void PerformanceManager::PlayBattleStartAnim(std::function<void()> OnComplete, bool containPlayer) {
    EntityPosManager& positions = *EntityPosManager::I();
    // Must come before the tweens are made, since they start from wherever the origins stand.
    positions.ResetPos(containPlayer);
    if (containPlayer) {
        if (platform::SceneObject* origin = positions.PlayerOri()) {
            PlayerMove = platform::tween::LocalMoveX(*origin, 0, kSlideSeconds);
        }
    }
    platform::SceneObject* monsters = positions.MonsterOri();
    if (monsters == nullptr) return;
    auto move = platform::tween::LocalMoveX(*monsters, 0, kSlideSeconds);
    // Only the monsters' tween carries the callback; the player's slide has the same length. The
    // caller's function runs before the background is stopped.
    move->OnComplete([done = std::move(OnComplete)] {
        if (done) done();
        EntityPosManager::I()->BGMove(false);
    });
    MonsterMove = move;
}

}  // namespace SrcFramework
