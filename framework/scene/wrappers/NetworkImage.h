#pragma once

#include <cstdint>

#include "framework/scene/wrappers/ComponentWrapper.h"
#include "framework/scene/wrappers/MemberTable.h"
#include "platform/ui/Image.h"

namespace BuildComponent {

// The wrapper of the UI image on its scene object: 17 synced properties (ids 1 to 16 and 18), 23 synced
// methods (19 to 61 with their argument slots), the vacant ids 17 and 44; the wire contract is the
// table below. Fifteen methods take no arguments and so go out only with `always`. The sprite, the
// material and the three enumerations have no serializer binder by default. Queries, the delayed calls
// by method name and the routines started by name (StartCoroutine) among them, go to Self() and send
// nothing: they run on this peer's image only.
class NetworkImage final : public ComponentWrapper<platform::ui::Image> {
    using Image = platform::ui::Image;
    using Color = platform::Color;
    using Rect = platform::Rect;
    using V2 = platform::Vector2;

public:
    static constexpr int32_t kCacheLength = 62;
    static const MemberTable& Members();

    NetworkImage() : ComponentWrapper(Members()) {}
    NetworkImage(const NetworkImage&) = default;

    // ---- synced properties ----
    static constexpr auto sprite = Field<&Image::sprite>(1);
    static constexpr auto type = Field<&Image::type>(2);
    static constexpr auto preserveAspect = Field<&Image::preserveAspect>(3);
    static constexpr auto fillCenter = Field<&Image::fillCenter>(4);
    static constexpr auto fillMethod = Field<&Image::fillMethod>(5);
    static constexpr Property<Image, float> fillAmount{6, [](const Image& i) { return i.FillAmount(); },
                                                       [](Image& i, const float& v) { i.SetFillAmount(v); }};
    static constexpr auto fillClockwise = Field<&Image::fillClockwise>(7);
    static constexpr auto fillOrigin = Field<&Image::fillOrigin>(8);
    static constexpr auto alphaHitTestMinimumThreshold = Field<&Image::alphaHitTestMinimumThreshold>(9);
    static constexpr auto useSpriteMesh = Field<&Image::useSpriteMesh>(10);
    static constexpr auto pixelsPerUnitMultiplier = Field<&Image::pixelsPerUnitMultiplier>(11);
    static constexpr auto material = Field<&Image::material>(12);
    static constexpr auto maskable = Field<&Image::maskable>(13);
    static constexpr auto isMaskingGraphic = Field<&Image::isMaskingGraphic>(14);
    static constexpr auto color = Field<&Image::color>(15);
    static constexpr auto raycastTarget = Field<&Image::raycastTarget>(16);
    static constexpr auto useGUILayout = Field<&Image::useGUILayout>(18);

    // ---- synced methods ----
    static constexpr Method<Image> DisableSpriteOptimizations{
        19, [](Image& i) { i.DisableSpriteOptimizations(); }};
    static constexpr Method<Image> OnBeforeSerialize{20, [](Image& i) { i.OnBeforeSerialize(); }};
    static constexpr Method<Image> OnAfterDeserialize{21, [](Image& i) { i.OnAfterDeserialize(); }};
    static constexpr Method<Image> SetNativeSize{22, [](Image& i) { i.SetNativeSize(); }};
    static constexpr Method<Image> CalculateLayoutInputHorizontal{
        23, [](Image& i) { i.CalculateLayoutInputHorizontal(); }};
    static constexpr Method<Image> CalculateLayoutInputVertical{
        24, [](Image& i) { i.CalculateLayoutInputVertical(); }};
    static constexpr Method<Image, Rect, bool> Cull{25, [](Image& i, const auto&... v) { i.Cull(v...); }};
    static constexpr Method<Image, Rect, bool> SetClipRect{
        28, [](Image& i, const auto&... v) { i.SetClipRect(v...); }};
    static constexpr Method<Image, V2> SetClipSoftness{
        31, [](Image& i, const auto&... v) { i.SetClipSoftness(v...); }};
    static constexpr Method<Image> RecalculateClipping{33, [](Image& i) { i.RecalculateClipping(); }};
    static constexpr Method<Image> RecalculateMasking{34, [](Image& i) { i.RecalculateMasking(); }};
    static constexpr Method<Image> SetAllDirty{35, [](Image& i) { i.SetAllDirty(); }};
    static constexpr Method<Image> SetLayoutDirty{36, [](Image& i) { i.SetLayoutDirty(); }};
    static constexpr Method<Image> SetVerticesDirty{37, [](Image& i) { i.SetVerticesDirty(); }};
    static constexpr Method<Image> SetMaterialDirty{38, [](Image& i) { i.SetMaterialDirty(); }};
    static constexpr Method<Image> OnCullingChanged{39, [](Image& i) { i.OnCullingChanged(); }};
    static constexpr Method<Image, platform::ui::CanvasUpdate> Rebuild{
        40, [](Image& i, const auto&... v) { i.Rebuild(v...); }};
    static constexpr Method<Image> LayoutComplete{42, [](Image& i) { i.LayoutComplete(); }};
    static constexpr Method<Image> GraphicUpdateComplete{43, [](Image& i) { i.GraphicUpdateComplete(); }};
    // Every peer drops the snapped point.
    static constexpr Method<Image, V2> PixelAdjustPoint{
        45, [](Image& i, const auto&... v) { i.PixelAdjustPoint(v...); }};
    static constexpr Method<Image, Color, float, bool, bool> CrossFadeColor{
        47, [](Image& i, const auto&... v) { i.CrossFadeColor(v...); }};
    static constexpr Method<Image, Color, float, bool, bool, bool> CrossFadeColorChannels{
        52, [](Image& i, const auto&... v) { i.CrossFadeColor(v...); }};
    static constexpr Method<Image, float, float, bool> CrossFadeAlpha{
        58, [](Image& i, const auto&... v) { i.CrossFadeAlpha(v...); }};
};

}  // namespace BuildComponent
