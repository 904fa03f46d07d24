#pragma once

#include <cstdint>

#include "framework/scene/wrappers/ComponentWrapper.h"
#include "framework/scene/wrappers/MemberTable.h"
#include "platform/engine/Camera.h"

namespace BuildComponent {

// The wrapper of the camera on its scene object: 37 synced properties (ids 1 to 31 and 33 to 38), the
// vacant id 32 and one synced method (39, its plane in slot 40); the wire contract is the table below.
// The render target ignores a null or destroyed texture, so it changes from one texture to another but
// never back to the screen. The eight enumerations and the render target have no serializer binder by
// default. Queries (point conversions and rays for the single view or an eye, the projection and the
// stereo matrices) go to Self().
class NetworkCamera final : public ComponentWrapper<platform::Camera> {
    using Camera = platform::Camera;

public:
    static constexpr int32_t kCacheLength = 41;
    static const MemberTable& Members();

    NetworkCamera() : ComponentWrapper(Members()) {}
    NetworkCamera(const NetworkCamera&) = default;

    static constexpr auto nearClipPlane = Field<&Camera::nearClipPlane>(1);
    static constexpr auto farClipPlane = Field<&Camera::farClipPlane>(2);
    static constexpr auto fieldOfView = Field<&Camera::fieldOfView>(3);
    static constexpr auto renderingPath = Field<&Camera::renderingPath>(4);
    static constexpr auto allowHDR = Field<&Camera::allowHDR>(5);
    static constexpr auto allowMSAA = Field<&Camera::allowMSAA>(6);
    static constexpr auto allowDynamicResolution = Field<&Camera::allowDynamicResolution>(7);
    static constexpr auto forceIntoRenderTexture = Field<&Camera::forceIntoRenderTexture>(8);
    static constexpr auto orthographicSize = Field<&Camera::orthographicSize>(9);
    static constexpr auto orthographic = Field<&Camera::orthographic>(10);
    static constexpr auto opaqueSortMode = Field<&Camera::opaqueSortMode>(11);
    static constexpr auto transparencySortMode = Field<&Camera::transparencySortMode>(12);
    static constexpr auto transparencySortAxis = Field<&Camera::transparencySortAxis>(13);
    static constexpr auto depth = Field<&Camera::depth>(14);
    static constexpr Property<Camera, float> aspect{15, [](const Camera& c) { return c.Aspect(); },
                                                    [](Camera& c, const float& v) { c.SetAspect(v); }};
    static constexpr auto cullingMask = Field<&Camera::cullingMask>(16);
    static constexpr auto eventMask = Field<&Camera::eventMask>(17);
    static constexpr auto layerCullSpherical = Field<&Camera::layerCullSpherical>(18);
    static constexpr auto cameraType = Field<&Camera::cameraType>(19);
    static constexpr auto overrideSceneCullingMask = Field<&Camera::overrideSceneCullingMask>(20);
    static constexpr auto useOcclusionCulling = Field<&Camera::useOcclusionCulling>(21);
    static constexpr auto backgroundColor = Field<&Camera::backgroundColor>(22);
    static constexpr auto clearFlags = Field<&Camera::clearFlags>(23);
    static constexpr auto depthTextureMode = Field<&Camera::depthTextureMode>(24);
    static constexpr auto clearStencilAfterLightingPass = Field<&Camera::clearStencilAfterLightingPass>(25);
    static constexpr auto usePhysicalProperties = Field<&Camera::usePhysicalProperties>(26);
    static constexpr auto sensorSize = Field<&Camera::sensorSize>(27);
    static constexpr auto lensShift = Field<&Camera::lensShift>(28);
    static constexpr auto focalLength = Field<&Camera::focalLength>(29);
    static constexpr auto gateFit = Field<&Camera::gateFit>(30);
    static constexpr auto rect = Field<&Camera::rect>(31);
    static constexpr auto targetTexture = Field<&Camera::targetTexture>(
        33, &platform::IsNullOrDestroyed<std::shared_ptr<platform::RenderTexture>>);
    static constexpr auto targetDisplay = Field<&Camera::targetDisplay>(34);
    static constexpr auto useJitteredProjectionMatrixForTransparentRendering =
        Field<&Camera::useJitteredProjectionMatrixForTransparentRendering>(35);
    static constexpr auto stereoSeparation = Field<&Camera::stereoSeparation>(36);
    static constexpr auto stereoConvergence = Field<&Camera::stereoConvergence>(37);
    static constexpr auto stereoTargetEye = Field<&Camera::stereoTargetEye>(38);

    // Every peer computes the matrix and drops it.
    static constexpr Method<Camera, platform::Vector4> CalculateObliqueMatrix{
        39, [](Camera& c, const platform::Vector4& plane) { c.CalculateObliqueMatrix(plane); }};
};

}  // namespace BuildComponent
