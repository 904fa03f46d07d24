/*
 * Builds the member table shared by all image wrappers, with the synced properties first and the
 * synced methods after them, both in rising id order.
 */
#include "framework/scene/wrappers/NetworkImage.h"

namespace BuildComponent {

const MemberTable& NetworkImage::Members() {
    // Built once, on the first call. A method takes its own id plus one slot for each argument, so
    // the next id must skip them: Cull at 25 uses 26 and 27, and SetClipRect starts at 28.
    // CrossFadeAlpha at 58 ends the range with arguments in 59 to 61, which is why kCacheLength is
    // 62. CrossFadeColor and CrossFadeColorChannels call the same image method with four and five
    // arguments, so they need separate entries and ids to stay distinct. An argument added to any
    // method would run into the following id unless that method moves to a free range.
    static const MemberTable table({&sprite,
                                    &type,
                                    &preserveAspect,
                                    &fillCenter,
                                    &fillMethod,
                                    &fillAmount,
                                    &fillClockwise,
                                    &fillOrigin,
                                    &alphaHitTestMinimumThreshold,
                                    &useSpriteMesh,
                                    &pixelsPerUnitMultiplier,
                                    &material,
                                    &maskable,
                                    &isMaskingGraphic,
                                    &color,
                                    &raycastTarget,
                                    &useGUILayout,
                                    &DisableSpriteOptimizations,
                                    &OnBeforeSerialize,
                                    &OnAfterDeserialize,
                                    &SetNativeSize,
                                    &CalculateLayoutInputHorizontal,
                                    &CalculateLayoutInputVertical,
                                    &Cull,
                                    &SetClipRect,
                                    &SetClipSoftness,
                                    &RecalculateClipping,
                                    &RecalculateMasking,
                                    &SetAllDirty,
                                    &SetLayoutDirty,
                                    &SetVerticesDirty,
                                    &SetMaterialDirty,
                                    &OnCullingChanged,
                                    &Rebuild,
                                    &LayoutComplete,
                                    &GraphicUpdateComplete,
                                    &PixelAdjustPoint,
                                    &CrossFadeColor,
                                    &CrossFadeColorChannels,
                                    &CrossFadeAlpha},
                                   kCacheLength);
    return table;
}

}  // namespace BuildComponent
