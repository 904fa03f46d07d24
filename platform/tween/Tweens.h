#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/engine/EngineMath.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/ShakeTween.h"
#include "platform/tween/ValueTween.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"

// The tween factories the game uses. Each makes a tween that starts running at once (in the next frame),
// registered with the engine's TweenRunner and linked to the object it animates; keep the returned
// pointer to kill it or to place it in a sequence.

namespace platform::tween {

std::shared_ptr<Sequence> NewSequence(Engine& engine);

// A float or an integer through a getter and a setter (link it with LinkTo when it belongs to an object).
std::shared_ptr<ValueTween<float>> To(Engine& engine, std::function<float()> getter,
                                      std::function<void(const float&)> setter, float end, float duration);
std::shared_ptr<ValueTween<int32_t>> ToInt(Engine& engine, std::function<int32_t()> getter,
                                           std::function<void(const int32_t&)> setter, int32_t end,
                                           float duration);

// A slider's value (its value-changed listeners hear each step).
std::shared_ptr<ValueTween<float>> SliderValue(ui::Slider& slider, float end, float duration);
// A canvas group's alpha.
std::shared_ptr<ValueTween<float>> Fade(ui::CanvasGroup& group, float alpha, float duration);
// A sprite's tint, or only its alpha.
std::shared_ptr<ValueTween<Color>> TintTo(SpriteRenderer& sprite, const Color& color, float duration);
std::shared_ptr<ValueTween<float>> Fade(SpriteRenderer& sprite, float alpha, float duration);
// An image's tint, or only its alpha.
std::shared_ptr<ValueTween<Color>> TintTo(ui::Image& image, const Color& color, float duration);
std::shared_ptr<ValueTween<float>> Fade(ui::Image& image, float alpha, float duration);
// An object's local position, or only its local x.
std::shared_ptr<ValueTween<Vector3>> LocalMove(SceneObject& object, const Vector3& end, float duration);
std::shared_ptr<ValueTween<float>> LocalMoveX(SceneObject& object, float x, float duration);
// Shakes an object's local position (see ShakeTween).
std::shared_ptr<ShakeTween> ShakePosition(SceneObject& object, float duration, ShakeTween::Settings settings);

}  // namespace platform::tween
