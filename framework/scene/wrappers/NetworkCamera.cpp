/*
 * Builds the one member table that every camera wrapper hands to its base class on construction,
 * listing the addresses of the synced members declared in the class.
 */
#include "framework/scene/wrappers/NetworkCamera.h"

namespace BuildComponent {

const MemberTable& NetworkCamera::Members() {
    // The function-local static is built on the first call, once even if several threads arrive
    // together, and later calls return the same table. The pointers stay valid because the members
    // are static constexpr objects that live as long as the program. Each entry carries its own
    // id, so position and id differ after the gap: targetTexture is the 32nd entry but has id 33.
    // The highest slot is 40, the plane of CalculateObliqueMatrix, so kCacheLength must be at
    // least 41; a new member with a higher slot has to raise it.
    static const MemberTable table({&nearClipPlane,
                                    &farClipPlane,
                                    &fieldOfView,
                                    &renderingPath,
                                    &allowHDR,
                                    &allowMSAA,
                                    &allowDynamicResolution,
                                    &forceIntoRenderTexture,
                                    &orthographicSize,
                                    &orthographic,
                                    &opaqueSortMode,
                                    &transparencySortMode,
                                    &transparencySortAxis,
                                    &depth,
                                    &aspect,
                                    &cullingMask,
                                    &eventMask,
                                    &layerCullSpherical,
                                    &cameraType,
                                    &overrideSceneCullingMask,
                                    &useOcclusionCulling,
                                    &backgroundColor,
                                    &clearFlags,
                                    &depthTextureMode,
                                    &clearStencilAfterLightingPass,
                                    &usePhysicalProperties,
                                    &sensorSize,
                                    &lensShift,
                                    &focalLength,
                                    &gateFit,
                                    &rect,
                                    &targetTexture,
                                    &targetDisplay,
                                    &useJitteredProjectionMatrixForTransparentRendering,
                                    &stereoSeparation,
                                    &stereoConvergence,
                                    &stereoTargetEye,
                                    &CalculateObliqueMatrix},
                                   kCacheLength);
    return table;
}

}  // namespace BuildComponent
