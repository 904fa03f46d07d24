#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/engine/CallRecorder.h"
#include "platform/engine/CameraTypes.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineMath.h"
#include "platform/engine/Matrix4x4.h"
#include "platform/engine/Ray.h"
#include "platform/engine/RenderAssets.h"

namespace platform {

class Engine;

// Stand-in for a camera: holds the projection, clearing, culling, physical-lens and stereo settings
// that were set (nothing is rendered) and computes from them and its transform: points between screen,
// viewport and world, rays through viewport or screen points, and the projection and stereo matrices.
// Main thread only.
class Camera : public Component {
public:
    using Matrix = Matrix4x4;

    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float fieldOfView = 60;
    RenderingPath renderingPath = RenderingPath::FromSettings;
    bool allowHDR = true;
    bool allowMSAA = true;
    bool allowDynamicResolution = false;
    bool forceIntoRenderTexture = false;
    // Half the height of the view in world units, in orthographic mode.
    float orthographicSize = 5;
    bool orthographic = false;
    OpaqueSortMode opaqueSortMode = OpaqueSortMode::Default;
    TransparencySortMode transparencySortMode = TransparencySortMode::Default;
    Vector3 transparencySortAxis{0, 0, 1};
    float depth = 0;
    int32_t cullingMask = -1;
    int32_t eventMask = -1;
    bool layerCullSpherical = false;
    CameraType cameraType = CameraType::Game;
    uint64_t overrideSceneCullingMask = 0;
    bool useOcclusionCulling = true;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 0};
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    DepthTextureMode depthTextureMode = DepthTextureMode::None;
    bool clearStencilAfterLightingPass = false;
    bool usePhysicalProperties = false;
    Vector2 sensorSize{36, 24};
    Vector2 lensShift{};
    float focalLength = 50;
    GateFitMode gateFit = GateFitMode::Horizontal;
    // Viewport in normalised screen coordinates.
    Rect rect{0, 0, 1, 1};
    // Rendered into instead of the screen; null renders to the screen.
    std::shared_ptr<RenderTexture> targetTexture;
    int32_t targetDisplay = 0;
    bool useJitteredProjectionMatrixForTransparentRendering = true;
    float stereoSeparation = 0.022f;
    float stereoConvergence = 10;
    StereoTargetEyeMask stereoTargetEye = StereoTargetEyeMask::Both;

    // Width over height: the value set, else that of the screen area the camera draws into.
    float Aspect() const;
    void SetAspect(float value) { aspect_ = value; }
    void ResetAspect() { aspect_.reset(); }
    // Point conversions for one view: an eye of stereo rendering or, by default, the single view. Each
    // eye sits half the stereo separation to the left or right of the camera along its x axis, and in
    // perspective mode its view is shifted sideways so that both eyes see the same point at the
    // convergence distance straight ahead (orthographic eyes look in parallel).
    // A screen point (pixels, z = distance from the camera) to world space.
    Vector3 ScreenToWorldPoint(const Vector3& screen, MonoOrStereoEye eye = MonoOrStereoEye::Mono) const;
    // Between screen pixels and normalised viewport coordinates (z unchanged).
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    // Between world space and viewport or screen points (z = distance in front of the camera).
    Vector3 WorldToViewportPoint(const Vector3& world, MonoOrStereoEye eye = MonoOrStereoEye::Mono) const;
    Vector3 WorldToScreenPoint(const Vector3& world, MonoOrStereoEye eye = MonoOrStereoEye::Mono) const {
        return ViewportToScreenPoint(WorldToViewportPoint(world, eye));
    }
    Vector3 ViewportToWorldPoint(const Vector3& viewport, MonoOrStereoEye eye = MonoOrStereoEye::Mono) const {
        return ScreenToWorldPoint(ViewportToScreenPoint(viewport), eye);
    }
    // The ray from the near clipping plane through a viewport or screen point (its z is not used), away
    // from the camera.
    Ray ViewportPointToRay(const Vector3& viewport, MonoOrStereoEye eye = MonoOrStereoEye::Mono) const;
    Ray ScreenPointToRay(const Vector3& screen, MonoOrStereoEye eye = MonoOrStereoEye::Mono) const {
        return ViewportPointToRay(ScreenToViewportPoint(screen), eye);
    }
    // The lens shift as the gate fit leaves it (a headless camera applies none).
    Vector2 GetGateFittedLensShift() const { return lensShift; }
    // The projection matrix, and the same with its near plane replaced by `clipPlane` (camera space);
    // the camera keeps nothing of it.
    Matrix ProjectionMatrix() const { return ProjectionFor(MonoOrStereoEye::Mono); }
    Matrix CalculateObliqueMatrix(const Vector4& clipPlane);
    // An eye's world-to-camera matrix (camera space looks down its -z axis, as the projection expects)
    // and its projection; a headless camera applies no jitter, so the two projections are the same.
    Matrix GetStereoViewMatrix(StereoscopicEye eye) const;
    Matrix GetStereoProjectionMatrix(StereoscopicEye eye) const { return ProjectionFor(ViewOf(eye)); }
    Matrix GetStereoNonJitteredProjectionMatrix(StereoscopicEye eye) const {
        return GetStereoProjectionMatrix(eye);
    }

    // The first active, enabled camera whose object is tagged "MainCamera", or null.
    static Camera* Main(Engine& engine);

    CallRecorder calls;

private:
    static MonoOrStereoEye ViewOf(StereoscopicEye eye) {
        return eye == StereoscopicEye::Right ? MonoOrStereoEye::Right : MonoOrStereoEye::Left;
    }
    // Where the view sits on the camera's x axis, and where that puts it in the world.
    float EyeOffset(MonoOrStereoEye eye) const;
    Vector3 EyePosition(MonoOrStereoEye eye) const;
    // How far the view's frustum is shifted sideways, in normalised device units.
    float FrustumShift(MonoOrStereoEye eye) const;
    // Half the height of the view volume at `distance` in front of the camera.
    float HalfHeightAt(float distance) const;
    Matrix ProjectionFor(MonoOrStereoEye eye) const;

    std::optional<float> aspect_;
};

}  // namespace platform
