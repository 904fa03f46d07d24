/*
 * Registers the image's parameterless steps for calls by name and carries out the clipping, fade
 * and description calls. Each clipping and fade call is first recorded in `calls` with its
 * arguments, then changes the image's state at once; durations are recorded but nothing waits for
 * them.
 */
#include "platform/ui/Image.h"

#include <cmath>
#include <mutex>

#include <fmt/format.h>

#include "platform/runtime/TypeBuilder.h"
#include "platform/runtime/TypeRegistry.h"

namespace platform::ui {

namespace {

void RegisterNamedSteps() {
    static std::once_flag once;
    std::call_once(once, [] {
        // The type may already be in the registry by another path; it is then left as it is.
        if (TypeOf<Image>() != nullptr) return;
        auto& module = TypeRegistry::Instance().GetOrAddModule("Tessera.Engine.UI");
        TypeBuilder<Image>::Class(module, "Engine.UI.Image")
            .Method(PLATFORM_MEMBER(Image, DisableSpriteOptimizations))
            .Method(PLATFORM_MEMBER(Image, OnBeforeSerialize))
            .Method(PLATFORM_MEMBER(Image, OnAfterDeserialize))
            .Method(PLATFORM_MEMBER(Image, SetNativeSize))
            .Method(PLATFORM_MEMBER(Image, CalculateLayoutInputHorizontal))
            .Method(PLATFORM_MEMBER(Image, CalculateLayoutInputVertical))
            .Method(PLATFORM_MEMBER(Image, RecalculateClipping))
            .Method(PLATFORM_MEMBER(Image, RecalculateMasking))
            .Method(PLATFORM_MEMBER(Image, SetAllDirty))
            .Method(PLATFORM_MEMBER(Image, SetLayoutDirty))
            .Method(PLATFORM_MEMBER(Image, SetVerticesDirty))
            .Method(PLATFORM_MEMBER(Image, SetMaterialDirty))
            .Method(PLATFORM_MEMBER(Image, OnCullingChanged))
            .Method(PLATFORM_MEMBER(Image, LayoutComplete))
            .Method(PLATFORM_MEMBER(Image, GraphicUpdateComplete))
            .Done();
    });
}

}  // namespace

Image::Image() {
    // Runs for each newly built image, but the once flag lets only the first do the work. Copies
    // skip it, since their source has already been through here.
    RegisterNamedSteps();
}

void Image::Cull(const Rect& clipRect, bool validRect) {
    calls.Record("Cull", clipRect, validRect);
    // The flag alone decides; the rectangle is recorded but not compared with anything.
    culled_ = !validRect;
}

void Image::SetClipRect(const Rect& clipRect, bool validRect) {
    calls.Record("SetClipRect", clipRect, validRect);
    // Stored even when not valid, so ask HasClipRect before relying on ClipRect.
    clipRect_ = clipRect;
    clipRectValid_ = validRect;
}

void Image::SetClipSoftness(const Vector2& softness) {
    calls.Record("SetClipSoftness", softness);
    clipSoftness_ = softness;
}

Vector2 Image::PixelAdjustPoint(const Vector2& point) {
    calls.Record("PixelAdjustPoint", point);
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
    return {std::round(point.x), std::round(point.y)};
}

void Image::CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha) {
    // Forwards without recording, so a fade appears once in `calls`, with all five arguments.
    CrossFadeColor(target, duration, ignoreTimeScale, useAlpha, true);
}

void Image::CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha,
                           bool useRGB) {
    calls.Record("CrossFadeColor", target, duration, ignoreTimeScale, useAlpha, useRGB);
    if (useRGB) {
        color.r = target.r;
        color.g = target.g;
        color.b = target.b;
    }
    if (useAlpha) color.a = target.a;
}

void Image::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    calls.Record("CrossFadeAlpha", alpha, duration, ignoreTimeScale);
    color.a = alpha;
}

std::string Image::Describe() const {
    std::string result = "image " + (sprite ? sprite->name : std::string("(no sprite)"));
    // The comparison is exact while the text has two decimals, so 0.999 shows as "fill 1.00".
    if (fillAmount_ != 1) result += fmt::format(" fill {:.2f}", fillAmount_);
    if (!(color == Color::White())) result += " " + color.ToString();
    return result;
}

}  // namespace platform::ui
