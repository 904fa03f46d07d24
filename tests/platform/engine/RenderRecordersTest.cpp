/*
 * Checks the camera's conversions between screen, viewport and world, its projection matrices, and
 * how asset references and hide flags behave. Most camera checks are round trips: a point is
 * converted one way and back and must return to where it began. The asset test relies on
 * destruction being a state of the object, separate from the lifetime of its memory.
 */
#include <gtest/gtest.h>

#include "platform/engine/Camera.h"
#include "platform/engine/Light.h"
#include "platform/engine/TestEngine.h"

namespace platform {
namespace {

TEST(RenderRecordersTest, ACameraKeepsAnAspectSetOnItAndMapsViewportPoints) {
    TestEngine engine;
    engine->App().SetScreenSize(1000, 500);
    auto& camera = engine->CreateObject("Cam").AddComponent<Camera>();
    // Without a set value the aspect follows the screen: 1000 / 500 = 2. ResetAspect below returns
    // to this.
    EXPECT_FLOAT_EQ(camera.Aspect(), 2);
    camera.SetAspect(1.5f);
    EXPECT_FLOAT_EQ(camera.Aspect(), 1.5f);
    camera.ResetAspect();
    EXPECT_FLOAT_EQ(camera.Aspect(), 2);

    // The camera covers the right half of the screen, pixels 500 to 1000. Pixel 750 is halfway
    // across, (750 - 500) / 500 = 0.5, and 250 / 500 = 0.5 in height; the depth 3 passes through
    // unchanged.
    camera.rect = {0.5f, 0, 0.5f, 1};
    const Vector3 viewport = camera.ScreenToViewportPoint({750, 250, 3});
    EXPECT_EQ(viewport, (Vector3{0.5f, 0.5f, 3}));
    EXPECT_EQ(camera.ViewportToScreenPoint(viewport), (Vector3{750, 250, 3}));

    // World points and screen points convert both ways, in perspective and orthographic mode.
    camera.GetTransform().SetLocalPosition({1, 2, -10});
    // The rect from above still applies, so the round trip also covers a camera that does not fill
    // the screen.
    for (bool orthographic : {false, true}) {
        camera.orthographic = orthographic;
        const Vector3 world = camera.ScreenToWorldPoint({600, 100, 8});
        const Vector3 back = camera.WorldToScreenPoint(world);
        EXPECT_NEAR(back.x, 600, 1e-2f);
        EXPECT_NEAR(back.y, 100, 1e-2f);
        EXPECT_NEAR(back.z, 8, 1e-4f);
        const Vector3 again = camera.ViewportToWorldPoint(camera.WorldToViewportPoint(world));
        EXPECT_NEAR(again.x, world.x, 1e-3f);
        EXPECT_NEAR(again.y, world.y, 1e-3f);
    }
}

TEST(RenderRecordersTest, AnObliqueMatrixReplacesTheNearPlaneOnly) {
    TestEngine engine;
    auto& camera = engine->CreateObject("Cam").AddComponent<Camera>();
    camera.SetAspect(1);
    const Camera::Matrix projection = camera.ProjectionMatrix();
    // The plane of the near clip plane itself gives back the projection.
    const Camera::Matrix oblique = camera.CalculateObliqueMatrix({0, 0, -1, -camera.nearClipPlane});
    // Only elements 8 to 11 are recalculated from the clip plane, so they get a tolerance; the
    // other twelve must be equal to the last bit.
    for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 12, 13, 14, 15}) EXPECT_EQ(oblique[i], projection[i]) << i;
    for (int i : {8, 9, 10, 11}) EXPECT_NEAR(oblique[i], projection[i], 1e-3f) << i;
    EXPECT_EQ(camera.calls.Count("CalculateObliqueMatrix"), 1u);
}

TEST(RenderRecordersTest, ReferencesToDestroyedAssetsStayAndReadAsDestroyed) {
    TestEngine engine;
    auto& light = engine->CreateObject("Lamp").AddComponent<Light>();
    light.cookie = std::make_shared<Texture>("Window");
    EXPECT_FALSE(IsNullOrDestroyed(light.cookie));
    // Destroying marks the texture, but the shared pointer still owns its memory, so the name
    // below stays readable.
    light.cookie->Destroy();
    EXPECT_TRUE(IsNullOrDestroyed(light.cookie));
    EXPECT_EQ(light.cookie->Name(), "Window");
    // The flare was never assigned: an empty reference and a destroyed asset give the same answer.
    EXPECT_TRUE(IsNullOrDestroyed(light.flare));
}

TEST(RenderRecordersTest, ACopiedObjectKeepsItsHideFlags) {
    TestEngine engine;
    SceneObject& shape = engine->CreateObject("Shape");
    shape.SetHideFlags(HideFlags::DontSaveInBuild);
    SceneObject& copy = engine->Objects().InstantiateTemplate(shape, nullptr);
    EXPECT_EQ(copy.GetHideFlags(), HideFlags::DontSaveInBuild);
}

}  // namespace
}  // namespace platform
