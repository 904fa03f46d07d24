#include <gtest/gtest.h>

#include "platform/engine/Camera.h"
#include "platform/engine/TestEngine.h"

// The camera's views per eye: point conversions, rays and the stereo matrices agree with each other.

namespace platform {
namespace {

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

class CameraEyesTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine->App().SetScreenSize(800, 600);
        camera.GetTransform().SetLocalPosition({2, 1, -6});
        camera.GetTransform().SetLocalRotation(Quaternion::Euler(10, 30, 5));
        camera.stereoSeparation = 0.5f;
        camera.stereoConvergence = 8;
    }
    TestEngine engine;
    Camera& camera = engine->CreateObject("Cam").AddComponent<Camera>();
};

TEST_F(CameraEyesTest, EveryViewMapsPointsLikeItsMatricesAndItsRaysPassThroughThem) {
    struct Case {
        MonoOrStereoEye view;
        bool orthographic;
    };
    const Case cases[] = {{MonoOrStereoEye::Mono, false},
                          {MonoOrStereoEye::Left, false},
                          {MonoOrStereoEye::Right, false},
                          {MonoOrStereoEye::Left, true},
                          {MonoOrStereoEye::Right, true}};
    const Vector3 world{3, 2, 4};
    for (const Case& c : cases) {
        camera.orthographic = c.orthographic;
        const std::string what =
            fmt::format("view {} orthographic {}", static_cast<int>(c.view), c.orthographic);

        // The viewport point, as the eye's own view and projection matrices put it.
        const Vector3 viewport = camera.WorldToViewportPoint(world, c.view);
        if (c.view != MonoOrStereoEye::Mono) {
            const auto eye = static_cast<StereoscopicEye>(c.view);
            const Vector4 inCamera = camera.GetStereoViewMatrix(eye) * Vector4{world.x, world.y, world.z, 1};
            const Vector4 clip = camera.GetStereoProjectionMatrix(eye) * inCamera;
            ExpectNear(viewport, {(clip.x / clip.w + 1) / 2, (clip.y / clip.w + 1) / 2, -inCamera.z}, 1e-4f,
                       what);
            EXPECT_EQ(camera.GetStereoNonJitteredProjectionMatrix(eye),
                      camera.GetStereoProjectionMatrix(eye));
        }

        // Screen and viewport points go back to the same world point.
        ExpectNear(camera.ViewportToWorldPoint(viewport, c.view), world, 1e-3f, what);
        ExpectNear(camera.ScreenToWorldPoint(camera.WorldToScreenPoint(world, c.view), c.view), world, 1e-3f,
                   what);

        // The ray starts on the near plane and passes through the point, by viewport or by screen point.
        for (const Ray& ray : {camera.ViewportPointToRay(viewport, c.view),
                               camera.ScreenPointToRay(camera.ViewportToScreenPoint(viewport), c.view)}) {
            EXPECT_NEAR(ray.direction.Magnitude(), 1, 1e-5f) << what;
            EXPECT_NEAR(camera.WorldToViewportPoint(ray.origin, c.view).z, camera.nearClipPlane, 1e-4f)
                << what;
            const float along = (world - ray.origin).Dot(ray.direction);
            ExpectNear(ray.GetPoint(along), world, 2e-3f, what);
        }
    }
}

TEST_F(CameraEyesTest, TheEyesSitApartAndMeetAtTheConvergenceDistance) {
    const Transform& transform = camera.GetTransform();
    const Vector3 ahead =
        transform.Position() + transform.Rotation() * Vector3{0, 0, camera.stereoConvergence};
    // Each eye's place: where its view matrix puts the origin of camera space.
    auto eyeAt = [&](StereoscopicEye eye) {
        const Matrix4x4 view = camera.GetStereoViewMatrix(eye);
        const Quaternion rotation = transform.Rotation();
        // Camera space origin o satisfies view * o = 0; its world place is found from the rotation.
        const Vector3 t{view(0, 3), view(1, 3), -view(2, 3)};
        return -(rotation * t);
    };
    ExpectNear(eyeAt(StereoscopicEye::Left),
               transform.Position() + transform.Rotation() * Vector3{-0.25f, 0, 0}, 1e-4f, "left eye");
    ExpectNear(eyeAt(StereoscopicEye::Right),
               transform.Position() + transform.Rotation() * Vector3{0.25f, 0, 0}, 1e-4f, "right eye");

    // In perspective both eyes see the convergence point at their centre; orthographic eyes look in
    // parallel, so each sees it half the separation off centre.
    for (MonoOrStereoEye view : {MonoOrStereoEye::Mono, MonoOrStereoEye::Left, MonoOrStereoEye::Right}) {
        ExpectNear(camera.WorldToViewportPoint(ahead, view), {0.5f, 0.5f, 8}, 1e-4f, "perspective");
    }
    camera.orthographic = true;
    const float halfWidth = camera.orthographicSize * camera.Aspect();
    EXPECT_NEAR(camera.WorldToViewportPoint(ahead, MonoOrStereoEye::Left).x, 0.5f + 0.25f / halfWidth / 2,
                1e-4f);
    EXPECT_NEAR(camera.WorldToViewportPoint(ahead, MonoOrStereoEye::Right).x, 0.5f - 0.25f / halfWidth / 2,
                1e-4f);
    // Orthographic rays all run along the camera's forward axis.
    const Vector3 forward = transform.Rotation() * Vector3{0, 0, 1};
    ExpectNear(camera.ViewportPointToRay({0.1f, 0.9f, 0}).direction, forward, 1e-5f, "orthographic ray");

    // Without a convergence distance the perspective eyes look in parallel too, and a lone view is the
    // camera's own.
    camera.orthographic = false;
    camera.stereoConvergence = 0;
    EXPECT_EQ(camera.GetStereoProjectionMatrix(StereoscopicEye::Left), camera.ProjectionMatrix());
    ExpectNear(camera.ViewportPointToRay({0.5f, 0.5f, 0}, MonoOrStereoEye::Left).direction, forward, 1e-5f,
               "parallel eye");
}

}  // namespace
}  // namespace platform
