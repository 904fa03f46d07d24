/*
 * Builds tweens from getter and setter lambdas and hands them to the engine's runner, which moves
 * them from the next frame on. Widget, sprite and position tweens go through On, which links them
 * to their owner first; To and ToInt take the caller's own functions and set no link. The getter
 * is read when a tween begins and the setter is called at each step, so both must stay usable for
 * as long as the tween runs.
 */
#include "platform/tween/Tweens.h"

#include "platform/engine/Engine.h"
#include "platform/tween/TweenRunner.h"

namespace platform::tween {

namespace {

// A value tween on `owner` (a component or a scene object), linked to it and registered with its engine's
// runner.
template <class T, class Owner, class Get, class Set>
std::shared_ptr<ValueTween<T>> On(Owner& owner, Get get, Set set, T end, float duration) {
    auto tween = std::make_shared<ValueTween<T>>(std::move(get), std::move(set), end, duration);
    // The lambdas hold plain references into the owner; the link is what stops the tween from
    // using them once the owner is destroyed.
    tween->LinkTo(owner);
    return TweenRunner::Of(owner.GetEngine()).Add(std::move(tween));
}

}  // namespace

std::shared_ptr<Sequence> NewSequence(Engine& engine) {
    // The runner passes over a sequence in the frame it is made, which leaves the caller the rest
    // of that frame's update to fill it.
    return TweenRunner::Of(engine).Add(std::make_shared<Sequence>());
}

std::shared_ptr<ValueTween<float>> To(Engine& engine, std::function<float()> getter,
                                      std::function<void(const float&)> setter, float end, float duration) {
    return TweenRunner::Of(engine).Add(
        std::make_shared<ValueTween<float>>(std::move(getter), std::move(setter), end, duration));
}

std::shared_ptr<ValueTween<int32_t>> ToInt(Engine& engine, std::function<int32_t()> getter,
                                           std::function<void(const int32_t&)> setter, int32_t end,
                                           float duration) {
    // The setter runs at each step even when the rounded number repeats: from 0 to 3, progress 0.5
    // and 0.6 both give 2.
    return TweenRunner::Of(engine).Add(
        std::make_shared<ValueTween<int32_t>>(std::move(getter), std::move(setter), end, duration));
}

std::shared_ptr<ValueTween<float>> SliderValue(ui::Slider& slider, float end, float duration) {
    return On(
        slider, [&slider] { return slider.Value(); }, [&slider](const float& v) { slider.SetValue(v); }, end,
        duration);
}

std::shared_ptr<ValueTween<float>> Fade(ui::CanvasGroup& group, float alpha, float duration) {
    // SetAlpha clamps, so an end value above 1 shortens the visible fade: linearly from 0 to 1.5
    // over 3 seconds, alpha reaches 1 after 2.
    return On(
        group, [&group] { return group.Alpha(); }, [&group](const float& v) { group.SetAlpha(v); }, alpha,
        duration);
}

std::shared_ptr<ValueTween<Color>> TintTo(SpriteRenderer& sprite, const Color& color, float duration) {
    return On(
        sprite, [&sprite] { return sprite.color; }, [&sprite](const Color& v) { sprite.color = v; }, color,
        duration);
}

std::shared_ptr<ValueTween<float>> Fade(SpriteRenderer& sprite, float alpha, float duration) {
    // Writes alpha alone and leaves r, g and b to others. TintTo writes all four channels, so when
    // both run on one sprite the later one in the frame sets the alpha.
    return On(
        sprite, [&sprite] { return sprite.color.a; }, [&sprite](const float& v) { sprite.color.a = v; },
        alpha, duration);
}

std::shared_ptr<ValueTween<Color>> TintTo(ui::Image& image, const Color& color, float duration) {
    return On(
        image, [&image] { return image.color; }, [&image](const Color& v) { image.color = v; }, color,
        duration);
}

std::shared_ptr<ValueTween<float>> Fade(ui::Image& image, float alpha, float duration) {
    return On(
        image, [&image] { return image.color.a; }, [&image](const float& v) { image.color.a = v; }, alpha,
        duration);
}

std::shared_ptr<ValueTween<Vector3>> LocalMove(SceneObject& object, const Vector3& end, float duration) {
    Transform& transform = object.GetTransform();
    return On(
        object, [&transform] { return transform.LocalPosition(); },
        [&transform](const Vector3& v) { transform.SetLocalPosition(v); }, end, duration);
}

std::shared_ptr<ValueTween<float>> LocalMoveX(SceneObject& object, float x, float duration) {
    Transform& transform = object.GetTransform();
    return On(
        object, [&transform] { return transform.LocalPosition().x; },
        [&transform](const float& v) {
            // The position is read afresh at each step, so y and z changes made by other code or
            // tweens during the move are kept.
            Vector3 position = transform.LocalPosition();
            position.x = v;
            transform.SetLocalPosition(position);
        },
        x, duration);
}

std::shared_ptr<ShakeTween> ShakePosition(SceneObject& object, float duration,
                                          ShakeTween::Settings settings) {
    // A shake takes the object itself instead of a getter and setter, so it cannot go through On.
    return TweenRunner::Of(object.GetEngine()).Add(std::make_shared<ShakeTween>(object, duration, settings));
}

}  // namespace platform::tween
