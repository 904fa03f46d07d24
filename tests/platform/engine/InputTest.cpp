/*
 * Feeds keys, mouse buttons and pointer events into the engine by code and checks what components
 * see of them. Key and button presses are collected between frames and become visible in the next
 * one, so a component has to read them during the frame. Pointer events skip that wait: they call
 * the listeners on the target object at once and return how many were reached.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/Camera.h"
#include "platform/engine/Input.h"
#include "platform/engine/TestEngine.h"

namespace platform {
namespace {

// Reads the keys each frame the way the debug overlay toggle does: both keys down in the same frame.
class ChordReader : public Component {
public:
    std::vector<bool> chordSeen;
    std::vector<bool> spaceHeld;

protected:
    void OnFrame() override {
        Input& input = Input::Of(GetEngine());
        // A key counts as pressed in a single frame, so two keys pressed one frame apart do not
        // make a chord even if both are held afterwards.
        chordSeen.push_back(input.WasKeyPressed(Key::Space) && input.WasKeyPressed(Key::V));
        spaceHeld.push_back(input.IsKeyHeld(Key::Space));
    }
};

TEST(InputTest, InjectedPressesAreDownForExactlyTheNextFrame) {
    TestEngine engine;
    auto& reader = engine->CreateObject("GameEntry").AddComponent<ChordReader>();
    Input& input = Input::Of(*engine);
    engine->RunFrame(0.02f);  // frame 1: nothing
    input.PressKey(Key::Space);
    input.PressKey(Key::V);
    engine->RunFrame(0.02f);  // frame 2: both down
    engine->RunFrame(0.02f);  // frame 3: held, no longer down
    input.ReleaseKey(Key::Space);
    input.PressKey(Key::V);  // V again, alone
    engine->RunFrame(0.02f);
    EXPECT_EQ(reader.chordSeen, (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(reader.spaceHeld, (std::vector<bool>{false, true, true, false}));
    // The release belongs to the last frame run and can still be read after it, until another
    // frame takes its place.
    EXPECT_TRUE(input.WasKeyReleased(Key::Space));

    input.PressMouseButton(1);
    engine->RunFrame(0.02f);
    EXPECT_TRUE(input.WasMouseButtonPressed(1));
    EXPECT_FALSE(input.WasMouseButtonPressed(0));
}

// Drags its object sideways, keeping the pointer's offset, as a draggable battle object does.
class Dragged : public Component, public IPointerPressListener, public IDragListener {
public:
    float offset = 0;
    int downs = 0;

    void OnPointerPressed(const PointerEvent& event) override {
        ++downs;
        // The gap between object and pointer at the moment of pressing. OnDragged adds it back, so
        // the object does not jump to the pointer when the drag begins.
        offset = GetTransform().Position().x - WorldX(event);
    }
    void OnDragged(const PointerEvent& event) override {
        const Vector3 at = GetTransform().Position();
        GetTransform().SetPosition({WorldX(event) + offset, at.y, 0});
    }

private:
    float WorldX(const PointerEvent& event) const {
        // The test's camera is orthographic, so the depth of 10 does not affect x. A main camera
        // has to exist before the first event, since the pointer is used unchecked.
        return Camera::Main(GetEngine())->ScreenToWorldPoint({event.position.x, event.position.y, 10}).x;
    }
};

TEST(InputTest, PointerEventsReachTheActiveHandlersOfTheTargetObject) {
    TestEngine engine;
    SceneObject& cameraObject = engine->CreateObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    auto& camera = cameraObject.AddComponent<Camera>();
    camera.orthographic = true;
    SceneObject& target = engine->CreateObject("Role");
    target.GetTransform().SetPosition({1, 2, 0});
    auto& dragged = target.AddComponent<Dragged>();
    Input& input = Input::Of(*engine);

    const float centreX = static_cast<float>(engine->App().ScreenWidth()) / 2;
    const float centreY = static_cast<float>(engine->App().ScreenHeight()) / 2;
    EXPECT_EQ(input.PressPointer(target, {centreX, centreY}), 1);
    // The pointer is at the screen centre, world x 0, and the object at x 1, so the gap is 1. The
    // drag to half the half width therefore ends at 1 + halfWidth / 2.
    EXPECT_FLOAT_EQ(dragged.offset, 1);
    // A quarter screen to the right is half the view's half width.
    const float halfWidth = camera.orthographicSize * camera.Aspect();
    EXPECT_EQ(input.DragPointer(target, {centreX * 1.5f, centreY}), 1);
    EXPECT_FLOAT_EQ(target.GetTransform().Position().x, 1 + halfWidth / 2);
    EXPECT_EQ(input.PointerPosition().x, centreX * 1.5f);

    dragged.SetEnabled(false);
    // A disabled component is passed over: no listener is reached, and downs stays at the one
    // press from before.
    EXPECT_EQ(input.PressPointer(target, {0, 0}), 0);
    EXPECT_EQ(dragged.downs, 1);
}

}  // namespace
}  // namespace platform
