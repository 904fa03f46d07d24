/*
 * Exercises three small scene components: a scrolling background texture, a draggable object and a
 * click-driven event component. Each test builds its own scene, adds the component to an object,
 * then feeds it frames or simulated input. Results are read from the material, the transform or
 * the console. Input is given first and a frame is run afterwards where the component has to
 * notice it.
 */
#include <string>

#include <gtest/gtest.h>

#include "ShellScene.h"
#include "game/shell/BackGroundMove.h"
#include "game/shell/CanMove.h"
#include "game/shell/EventComponent.h"
#include "game/shell/Test.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Input.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/Transform.h"

namespace game {
namespace {

using platform::LogLevel;
using platform::SceneObject;
using platform::Vector2;
using platform::Vector3;

// While isEnable is false, four frames leave x at 0. Afterwards 4 frames x 0.25 s x scale 2 give 2
// s, and at speed 0.5 the offset becomes 1. The y offset set beforehand has to survive.
TEST(BackGroundMoveTest, TheTextureScrollsByGameTimeWhileEnabled) {
    shell_test::ShellScene scene;
    scene.Build(false);
    SceneObject& object = scene.engine->CreateObject("Background");
    auto& renderer = object.AddComponent<platform::SpriteRenderer>();
    renderer.GetMaterial().mainTextureOffset = {0, 0.5f};
    auto& move = object.AddComponent<BackGroundMove>();
    move.MoveSpeed = 0.5f;
    scene.engine.RunFrames(4, 0.25f);
    EXPECT_EQ(renderer.GetMaterial().mainTextureOffset.x, 0);
    move.isEnable = true;
    scene.engine->Time().SetTimeScale(2);
    scene.engine.RunFrames(4, 0.25f);  // 2 s of game time
    EXPECT_FLOAT_EQ(renderer.GetMaterial().mainTextureOffset.x, 1);
    EXPECT_EQ(renderer.GetMaterial().mainTextureOffset.y, 0.5f);
}

TEST(CanMoveTest, ADragStepClampsThePositionBeforeItThenFollowsThePointer) {
    shell_test::ShellScene scene;
    scene.Build(false);
    SceneObject& cameraObject = scene.engine->CreateObject("Camera");
    cameraObject.SetTag("MainCamera");
    auto& camera = cameraObject.AddComponent<platform::Camera>();
    camera.orthographic = true;
    cameraObject.GetTransform().SetPosition({0, 0, -10});
    SceneObject& object = scene.engine->CreateObject("Hero");
    auto& drag = object.AddComponent<CanMove>();
    drag.minX = -1;
    drag.maxX = 1;
    object.GetTransform().SetPosition({-3, 2, 5});
    scene.engine.RunFrames(1);
    // Expected positions come from the same camera, so the test does not depend on the screen size
    // or the camera's extent.
    auto worldX = [&](const Vector2& screen) { return camera.ScreenToWorldPoint({screen.x, screen.y, 0}).x; };

    auto& input = platform::Input::Of(*scene.engine);
    const Vector2 press{300, 900}, step{700, 900};
    EXPECT_EQ(input.PressPointer(object, press), 1);
    // The offset is the object's x minus the pointer's world x at the press. It is taken from the
    // unclamped -3, so the object does not jump to the pointer when dragged.
    EXPECT_FLOAT_EQ(drag.offset, -3 - worldX(press));
    // Left of minX before the step: clamped to minX first, then moved by the pointer with the old offset.
    input.DragPointer(object, step);
    const Vector3 moved = object.GetTransform().Position();
    EXPECT_FLOAT_EQ(moved.x, worldX(step) + drag.offset);
    // Dragging is horizontal: y stays at 2, but z goes from 5 to 0, so a dragged object loses its
    // depth.
    EXPECT_FLOAT_EQ(moved.y, 2);
    EXPECT_EQ(moved.z, 0);
}

TEST(DeveloperTestComponentTest, ClicksTriggerAndRemoveItsEvent) {
    shell_test::ShellScene scene;
    scene.Build(false);
    scene.engine->CreateObject("Test").AddComponent<game::Test>();
    auto& input = platform::Input::Of(*scene.engine);
    scene.engine.RunFrames(1);
    input.PressMouseButton(0);
    input.ReleaseMouseButton(0);
    scene.engine.RunFrames(1);
    EXPECT_EQ(scene.Console().Count(LogLevel::Info, "你好世界"), 1u);
    // An argument other than the greeting reaches the event without adding a greeting line, so the
    // count stays at 1.
    SrcFramework::Runtime::Component::EventComponent::Trigger("ceshi", {platform::Boxed::From(7)});
    EXPECT_EQ(scene.Console().Count(LogLevel::Info, "你好世界"), 1u);
    // The second mouse button removes the event. The last trigger therefore leaves the count at 1,
    // even though it passes the greeting itself.
    input.PressMouseButton(1);
    input.ReleaseMouseButton(1);
    scene.engine.RunFrames(1);
    SrcFramework::Runtime::Component::EventComponent::Trigger(
        "ceshi", {platform::Boxed::From(std::string("你好世界"))});
    EXPECT_EQ(scene.Console().Count(LogLevel::Info, "你好世界"), 1u);
}

}  // namespace
}  // namespace game
