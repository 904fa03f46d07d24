/*
 * Converts points between screen pixels, viewport coordinates and world space, and builds the
 * matching projection and stereo view matrices. Pixel conversions work from the viewport rect and
 * the screen size, while world conversions pass through the camera's local space, where z grows
 * forwards. The matrices look down -z instead, so the two conventions must not be mixed. Aspect,
 * eye position, half height and frustum shift are worked out anew from the current settings at
 * each call, so a changed field takes effect at once.
 */
#include "platform/engine/Camera.h"

#include <cmath>

#include "platform/engine/Engine.h"

namespace platform {

namespace {

constexpr float kPi = 3.14159265358979f;

// Zero maps to 0, so a clip plane with no x or y part selects the middle of that axis, not a
// corner.
float Sign(float value) {
    return value > 0 ? 1.0f : (value < 0 ? -1.0f : 0.0f);
}

}  // namespace

// A set value wins. Otherwise a 1920x1080 screen with a rect half as wide gives 960 / 1080, about
// 0.89; zero height gives 1 to avoid the division.
float Camera::Aspect() const {
    if (aspect_) return *aspect_;
    const Application& app = const_cast<Camera*>(this)->GetEngine().App();
    const float width = static_cast<float>(app.ScreenWidth()) * rect.width;
    const float height = static_cast<float>(app.ScreenHeight()) * rect.height;
    return height == 0 ? 1.0f : width / height;
}

// With the default separation of 0.022 the eyes sit at -0.011 and +0.011.
float Camera::EyeOffset(MonoOrStereoEye eye) const {
    switch (eye) {
        case MonoOrStereoEye::Left:
            return -stereoSeparation * 0.5f;
        case MonoOrStereoEye::Right:
            return stereoSeparation * 0.5f;
        default:
            return 0;
    }
}

Vector3 Camera::EyePosition(MonoOrStereoEye eye) const {
    const Transform& transform = GetTransform();
    return transform.Position() + transform.Rotation() * Vector3{EyeOffset(eye), 0, 0};
}

float Camera::FrustumShift(MonoOrStereoEye eye) const {
    const float offset = EyeOffset(eye);
    // Written as a negated comparison so that a NaN convergence also ends up with no shift.
    if (orthographic || offset == 0 || !(stereoConvergence > 0)) return 0;
    // The point straight ahead of the camera at the convergence distance lies at -offset across the
    // eye's view; the shift brings it to the view's centre.
    const float halfWidth = HalfHeightAt(stereoConvergence) * Aspect();
    // For the right eye at 0.011, a 60 degree field of view, aspect 1 and convergence 10, the half
    // width is about 5.77 and the shift about -0.0019; the left eye gets the opposite sign.
    return halfWidth == 0 ? 0 : -offset / halfWidth;
}

// In perspective the result is proportional to distance and turns negative behind the camera; at
// 60 degrees and distance 10 it is about 5.77. In orthographic mode distance has no effect.
float Camera::HalfHeightAt(float distance) const {
    if (orthographic) return orthographicSize;
    return std::tan(fieldOfView * 0.5f * kPi / 180.0f) * distance;
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen, MonoOrStereoEye eye) const {
    const Application& app = const_cast<Camera*>(this)->GetEngine().App();
    const float width = static_cast<float>(app.ScreenWidth()) * rect.width;
    const float height = static_cast<float>(app.ScreenHeight()) * rect.height;
    // -1..1 across the viewport.
    const float nx =
        width == 0 ? 0 : (screen.x - rect.x * static_cast<float>(app.ScreenWidth())) / width * 2 - 1;
    const float ny =
        height == 0 ? 0 : (screen.y - rect.y * static_cast<float>(app.ScreenHeight())) / height * 2 - 1;
    const float halfHeight = HalfHeightAt(screen.z);
    // Adding the shift here undoes its subtraction in WorldToViewportPoint; the two signs must
    // stay opposite for the conversions to be inverses.
    const Vector3 local{(nx + FrustumShift(eye)) * halfHeight * Aspect(), ny * halfHeight, screen.z};
    return EyePosition(eye) + GetTransform().Rotation() * local;
}

// With a 1920 pixel screen and a rect from x 0.5 of width 0.5, pixel 1440 gives (1440 - 960) / 960
// = 0.5. An empty viewport gives 0.
Vector3 Camera::ScreenToViewportPoint(const Vector3& screen) const {
    const Application& app = const_cast<Camera*>(this)->GetEngine().App();
    const float width = static_cast<float>(app.ScreenWidth()) * rect.width;
    const float height = static_cast<float>(app.ScreenHeight()) * rect.height;
    const float x = width == 0 ? 0 : (screen.x - rect.x * static_cast<float>(app.ScreenWidth())) / width;
    const float y = height == 0 ? 0 : (screen.y - rect.y * static_cast<float>(app.ScreenHeight())) / height;
    return {x, y, screen.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& viewport) const {
    const Application& app = const_cast<Camera*>(this)->GetEngine().App();
    const float screenWidth = static_cast<float>(app.ScreenWidth());
    const float screenHeight = static_cast<float>(app.ScreenHeight());
    return {(rect.x + viewport.x * rect.width) * screenWidth,
            (rect.y + viewport.y * rect.height) * screenHeight, viewport.z};
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world, MonoOrStereoEye eye) const {
    const Vector3 local = GetTransform().Rotation().Inverse() * (world - EyePosition(eye));
    const float halfHeight = HalfHeightAt(local.z);
    // A perspective point level with the eye has no projection, so it reads as the viewport's
    // centre. Behind the eye the negative half height mirrors x and y, so callers must check that
    // z is positive.
    if (halfHeight == 0) return {0.5f, 0.5f, local.z};
    const float nx = local.x / (halfHeight * Aspect()) - FrustumShift(eye);
    const float ny = local.y / halfHeight;
    return {(nx + 1) * 0.5f, (ny + 1) * 0.5f, local.z};
}

Ray Camera::ViewportPointToRay(const Vector3& viewport, MonoOrStereoEye eye) const {
    // Two points one unit apart in depth: along the eye's line of sight in perspective mode, along the
    // camera's forward axis in orthographic mode.
    const Vector3 near = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane}, eye);
    const Vector3 further = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane + 1}, eye);
    // The difference spans one unit of depth, not of length: away from the centre of a perspective
    // view it is longer than 1.
    return Ray(near, further - near);
}

// Elements are laid out as row * 4 + column. Depth maps -n to -1 and -f to 1, so the near and far
// planes must differ.
Camera::Matrix Camera::ProjectionFor(MonoOrStereoEye eye) const {
    const float n = nearClipPlane;
    const float f = farClipPlane;
    const float aspect = Aspect();
    Matrix m{};
    if (orthographic) {
        const float top = orthographicSize;
        const float right = top * aspect;
        m[0] = 1 / right;
        m[5] = 1 / top;
        m[10] = -2 / (f - n);
        m[11] = -(f + n) / (f - n);
        m[15] = 1;
    } else {
        const float cot = 1 / std::tan(fieldOfView * 0.5f * kPi / 180.0f);
        m[0] = cot / aspect;
        // This term is multiplied by z and then divided by w = -z, so it subtracts the shift just
        // as WorldToViewportPoint does.
        m[2] = FrustumShift(eye);
        m[5] = cot;
        m[10] = -(f + n) / (f - n);
        m[11] = -2 * f * n / (f - n);
        m[14] = -1;
    }
    return m;
}

Camera::Matrix Camera::GetStereoViewMatrix(StereoscopicEye eye) const {
    const Quaternion inverse = GetTransform().Rotation().Inverse();
    Matrix m = Matrix::TRS({}, inverse, Vector3::One());
    // The inverse pose is inverse * (world - eye), so the eye position must be rotated before it
    // is negated into the last column.
    const Vector3 translation = -(inverse * EyePosition(ViewOf(eye)));
    m(0, 3) = translation.x;
    m(1, 3) = translation.y;
    m(2, 3) = translation.z;
    // Flips forward from +z to -z: a point 5 units ahead gets z = -5.
    for (int column = 0; column < 4; ++column) m(2, column) = -m(2, column);
    return m;
}

Camera::Matrix Camera::CalculateObliqueMatrix(const Vector4& clipPlane) {
    calls.Record("CalculateObliqueMatrix", clipPlane);
    Matrix m = ProjectionMatrix();
    // The corner of the view volume opposite the plane, in clip space, brought back to camera space.
    const float qx = (Sign(clipPlane.x) + m[2]) / m[0];
    const float qy = (Sign(clipPlane.y) + m[6]) / m[5];
    const float qz = -1;
    const float qw = (1 + m[10]) / m[11];
    const float dot = clipPlane.x * qx + clipPlane.y * qy + clipPlane.z * qz + clipPlane.w * qw;
    // The plane passes through that corner, so no finite scale exists and the plain projection is
    // returned.
    if (dot == 0) return m;
    // With this scale the corner keeps clip z = w = 1, while points on the plane get z = -w, which
    // is the near limit.
    const float scale = 2 / dot;
    m[8] = clipPlane.x * scale - m[12];
    m[9] = clipPlane.y * scale - m[13];
    m[10] = clipPlane.z * scale - m[14];
    m[11] = clipPlane.w * scale - m[15];
    return m;
}

// The search runs afresh at each call, so a camera disabled or retagged since the last one is no
// longer found.
Camera* Camera::Main(Engine& engine) {
    for (Camera* camera : engine.FindComponents<Camera>()) {
        if (camera->IsActiveAndEnabled() && camera->GetSceneObject().Tag() == "MainCamera") return camera;
    }
    return nullptr;
}

}  // namespace platform
