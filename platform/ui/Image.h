#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/Assets.h"
#include "platform/engine/CallRecorder.h"
#include "platform/engine/EngineMath.h"
#include "platform/ui/ImageTypes.h"
#include "platform/ui/Widget.h"

namespace platform::ui {

// A picture widget: a sprite tinted by a colour, laid out simple, sliced, tiled or filled (from 0,
// nothing, to 1, whole), with masking, clipping and pointer-raycast settings. Nothing is drawn: layout,
// rebuild and clipping steps are recorded, a colour or alpha fade takes its target at once. Main thread
// only.
class Image : public Widget {
public:
    // The first image registers its parameterless steps (the recorded ones below) for calls by method
    // name: message sends and delayed calls (Invoke, InvokeRepeating) reach those and nothing else.
    Image();
    Image(const Image&) = default;

    std::shared_ptr<const Sprite> sprite;
    ImageType type = ImageType::Simple;
    bool preserveAspect = false;
    bool fillCenter = true;
    FillMethod fillMethod = FillMethod::Radial360;
    bool fillClockwise = true;
    int32_t fillOrigin = 0;
    float alphaHitTestMinimumThreshold = 0;
    bool useSpriteMesh = false;
    float pixelsPerUnitMultiplier = 1;
    // The material the image renders with; null for the default one.
    std::shared_ptr<Material> material;
    bool maskable = true;
    bool isMaskingGraphic = false;
    Color color = Color::White();
    bool raycastTarget = true;
    bool useGUILayout = true;

    float FillAmount() const { return fillAmount_; }
    // Clamped to 0..1.
    void SetFillAmount(float value) { fillAmount_ = std::clamp(value, 0.0f, 1.0f); }

    // ---- layout, rebuild and state steps (recorded) ----
    void DisableSpriteOptimizations() { calls.Record("DisableSpriteOptimizations"); }
    void OnBeforeSerialize() { calls.Record("OnBeforeSerialize"); }
    void OnAfterDeserialize() { calls.Record("OnAfterDeserialize"); }
    void SetNativeSize() { calls.Record("SetNativeSize"); }
    void CalculateLayoutInputHorizontal() { calls.Record("CalculateLayoutInputHorizontal"); }
    void CalculateLayoutInputVertical() { calls.Record("CalculateLayoutInputVertical"); }
    void RecalculateClipping() { calls.Record("RecalculateClipping"); }
    void RecalculateMasking() { calls.Record("RecalculateMasking"); }
    void SetAllDirty() { calls.Record("SetAllDirty"); }
    void SetLayoutDirty() { calls.Record("SetLayoutDirty"); }
    void SetVerticesDirty() { calls.Record("SetVerticesDirty"); }
    void SetMaterialDirty() { calls.Record("SetMaterialDirty"); }
    void OnCullingChanged() { calls.Record("OnCullingChanged"); }
    void Rebuild(CanvasUpdate stage) { calls.Record("Rebuild", static_cast<int32_t>(stage)); }
    void LayoutComplete() { calls.Record("LayoutComplete"); }
    void GraphicUpdateComplete() { calls.Record("GraphicUpdateComplete"); }

    // ---- clipping ----
    void Cull(const Rect& clipRect, bool validRect);
    void SetClipRect(const Rect& clipRect, bool validRect);
    void SetClipSoftness(const Vector2& softness);
    bool IsCulled() const { return culled_; }
    const Rect& ClipRect() const { return clipRect_; }
    bool HasClipRect() const { return clipRectValid_; }
    const Vector2& ClipSoftness() const { return clipSoftness_; }
    // The point rounded to whole pixels.
    Vector2 PixelAdjustPoint(const Vector2& point);
    Rect GetPixelAdjustedRect() const { return pixelAdjustedRect_; }

    // ---- fades: the target is taken at once ----
    void CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha);
    void CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha,
                        bool useRGB);
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);

    std::string Describe() const override;

    CallRecorder calls;

private:
    float fillAmount_ = 1;
    bool culled_ = false;
    Rect clipRect_{};
    bool clipRectValid_ = false;
    Vector2 clipSoftness_{};
    Rect pixelAdjustedRect_{};
};

}  // namespace platform::ui
