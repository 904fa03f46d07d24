/*
 * Exercises camera queries, delayed calls and routines on two peers, an owner and its copy, and
 * checks what crosses between them. The fixture builds the copy and gives both cameras the same
 * pose. The camera test sets one value on the owner, relays it and expects equal answers from both
 * sides. The two image tests start work on the owner's image, move time on, and expect nothing to
 * be sent and the copy to stay idle. The image loops clear recorded calls between cases, while the
 * camera settings build on one another.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/tasks/FrameAwaiters.h"
#include "platform/tasks/TaskRoutines.h"
#include "tests/framework/scene/wrappers/RigFixture.h"

// The wrappers' forwarded queries: they read the engine component, so settings that came over the wire
// give the copy the same answers as the owner.

namespace BuildComponent::Testing {
namespace {

using Cam = NetworkCamera;
using platform::MonoOrStereoEye;
using platform::StereoscopicEye;
using platform::Vector3;

class WrapperQueriesTest : public RigFixture {
protected:
    // The copy is made before the loop because the loop poses its object as well as the owner's.
    // The 800 by 600 screen fixes the starting aspect at 4:3, which the viewport rectangle case
    // later changes.
    void SetUp() override {
        RigFixture::SetUp();
        MakeRigCopy();
        engine->App().SetScreenSize(800, 600);
        // The pose is not the camera wrapper's to send: both peers' cameras stand alike.
        for (platform::SceneObject* object : {owner, &CopyObject()}) {
            object->GetTransform().SetPosition({1, 2, -5});
            object->GetTransform().SetRotation(platform::Quaternion::Euler(0, 20, 0));
        }
    }
    // Dereferences what Copy returns, so it is for use only once SetUp has made the copy.
    platform::Camera& CopyCamera() { return *Copy<NetworkCamera>()->Self(); }
};

// The Flat overloads turn points, rays and matrices into one type, so that queries with different
// results fit a single function signature and compare with a plain ==.
std::vector<float> Flat(const Vector3& v) {
    return {v.x, v.y, v.z};
}
std::vector<float> Flat(const platform::Ray& r) {
    return {r.origin.x, r.origin.y, r.origin.z, r.direction.x, r.direction.y, r.direction.z};
}
std::vector<float> Flat(const platform::Matrix4x4& m) {
    return {m.m.begin(), m.m.end()};
}

// Each setting is checked twice: first that it really alters the owner's listed answers, then that
// the copy gives the same answers after the relay. Without the first check, a setting with no
// effect would pass the second one trivially.
TEST_F(WrapperQueriesTest, TheCopysCameraAnswersTheEyeRayAndStereoQueriesLikeTheOwnersOnceSettingsArrive) {
    auto& camera = Owner<NetworkCamera>();
    struct Query {
        const char* what;
        std::function<std::vector<float>(const platform::Camera&)> ask;
    };
    // Off the viewport's centre of (0.5, 0.5) on purpose: a ray through the exact centre would not
    // turn when the field of view or the aspect changes.
    const Vector3 point{0.3f, 0.6f, 7};
    const Vector3 world{2, 3, 4};
    const Query queries[] = {
        {"world to screen, left eye",
         [&](auto& c) { return Flat(c.WorldToScreenPoint(world, MonoOrStereoEye::Left)); }},
        {"world to viewport, right eye",
         [&](auto& c) { return Flat(c.WorldToViewportPoint(world, MonoOrStereoEye::Right)); }},
        {"viewport to world, left eye",
         [&](auto& c) { return Flat(c.ViewportToWorldPoint(point, MonoOrStereoEye::Left)); }},
        {"screen to world, right eye",
         [&](auto& c) {
             return Flat(c.ScreenToWorldPoint({200, 300, 7}, MonoOrStereoEye::Right));
         }},
        {"viewport ray, right eye",
         [&](auto& c) { return Flat(c.ViewportPointToRay(point, MonoOrStereoEye::Right)); }},
        {"viewport ray", [&](auto& c) { return Flat(c.ViewportPointToRay(point)); }},
        {"screen ray, left eye",
         [&](auto& c) {
             return Flat(c.ScreenPointToRay({200, 300, 0}, MonoOrStereoEye::Left));
         }},
        {"screen ray",
         [&](auto& c) {
             return Flat(c.ScreenPointToRay({200, 300, 0}));
         }},
        {"stereo view, left", [&](auto& c) { return Flat(c.GetStereoViewMatrix(StereoscopicEye::Left)); }},
        {"stereo projection, right",
         [&](auto& c) { return Flat(c.GetStereoProjectionMatrix(StereoscopicEye::Right)); }},
        {"stereo non-jittered projection, left",
         [&](auto& c) { return Flat(c.GetStereoNonJitteredProjectionMatrix(StereoscopicEye::Left)); }},
    };
    struct Setting {
        const char* what;
        std::function<void()> set;
        // The queries the setting changes.
        std::vector<const char*> changes;
    };
    // The order matters, because no setting is undone: the orthographic case, for instance, runs
    // with the narrowed rectangle and the nearer field of view values already in place. Names in
    // the last column must match a query's text letter for letter to be checked.
    const Setting settings[] = {
        {"stereo separation",
         [&] { camera.Set(Cam::stereoSeparation, 0.4f); },
         {"world to screen, left eye", "viewport ray, right eye", "stereo view, left",
          "stereo projection, right"}},
        {"stereo convergence",
         [&] { camera.Set(Cam::stereoConvergence, 3.0f); },
         {"world to viewport, right eye", "stereo projection, right",
          "stereo non-jittered projection, left"}},
        {"field of view",
         [&] { camera.Set(Cam::fieldOfView, 40.0f); },
         {"viewport to world, left eye", "viewport ray", "screen ray", "stereo projection, right"}},
        {"near plane",
         [&] { camera.Set(Cam::nearClipPlane, 1.0f); },
         {"viewport ray", "stereo projection, right"}},
        {"viewport rectangle",
         [&] {
             // Half the width makes the aspect fall from 800/600 = 1.33 to 400/600 = 0.67. Pixel x
             // = 200 moves from -0.5 to -1 in the camera's -1 to 1 range, and -0.5 * 1.33 and -1 *
             // 0.67 are both -0.67, so the screen ray keeps its direction and is not listed.
             camera.Set(Cam::rect, platform::Rect{0.25f, 0, 0.5f, 1});
         },
         // The aspect follows the rectangle; screen points keep their place.
         {"world to viewport, right eye", "viewport to world, left eye", "viewport ray"}},
        {"orthographic",
         [&] { camera.Set(Cam::orthographic, true); },
         {"world to viewport, right eye", "viewport ray", "stereo projection, right"}},
    };
    for (const Setting& setting : settings) {
        SCOPED_TRACE(setting.what);
        std::vector<std::vector<float>> before;
        // Taken afresh for each setting, so the comparison shows the effect of this setting alone
        // and not of the earlier ones.
        for (const Query& q : queries) before.push_back(q.ask(*camera.Self()));
        setting.set();
        for (size_t i = 0; i < std::size(queries); ++i) {
            const bool changed = before[i] != queries[i].ask(*camera.Self());
            const bool expected =
                std::find_if(setting.changes.begin(), setting.changes.end(), [&](const char* w) {
                    // Compares the text, since == on two const char pointers would compare
                    // addresses.
                    return std::string(w) == queries[i].what;
                }) != setting.changes.end();
            // The list is a minimum: a listed query has to change, while a change in an unlisted
            // one is accepted.
            if (expected) {
                EXPECT_TRUE(changed) << queries[i].what;
            }
        }
        Relay(a, {&a, &b});
        // Exact float equality is meant here: both cameras should compute from identical inputs.
        for (const Query& q : queries) EXPECT_EQ(q.ask(CopyCamera()), q.ask(*camera.Self())) << q.what;
    }
}

// Each case makes its requests on the owner's image, advances the clock and compares the recorded
// names in order, along with whether anything is still pending.
TEST_F(WrapperQueriesTest, TheImagesDelayedCallsByNameRunOnItsOwnPeerOnlyAndSendNothing) {
    auto& mine = *Owner<NetworkImage>().Self();
    auto& copy = *Copy<NetworkImage>()->Self();
    struct Case {
        const char* what;
        std::function<void(platform::ui::Image&)> ask;
        double seconds;
        std::vector<std::string> ran;  // on the owner's image, in order
        bool pendingAfter;
    };
    // For a repeating call the first number is the delay and the second the interval: 0.1 and 0.2
    // give calls at 0.1, 0.3 and 0.5, so three fit into half a second, the one due exactly at the
    // end included, and the next stays pending.
    const Case cases[] = {
        {"a call after half a second",
         [](auto& i) { i.Invoke("SetAllDirty", 0.5f); },
         0.5,
         {"SetAllDirty"},
         false},
        {"not before its time", [](auto& i) { i.Invoke("SetAllDirty", 0.5f); }, 0.4, {}, true},
        {"a repeating call until cancelled",
         [](auto& i) { i.InvokeRepeating("SetLayoutDirty", 0.1f, 0.2f); },
         0.5,
         {"SetLayoutDirty", "SetLayoutDirty", "SetLayoutDirty"},
         true},
        {"two names in the order they fall due",
         [](auto& i) {
             // Requested first but due last, so the expected order shows that due time decides and
             // not the order of the requests.
             i.Invoke("LayoutComplete", 0.2f);
             i.Invoke("SetNativeSize", 0.1f);
         },
         0.3,
         {"SetNativeSize", "LayoutComplete"},
         false},
        {"one name cancelled",
         [](auto& i) {
             // Both calls fall due at the same moment, so only the cancelled name can explain the
             // missing one.
             i.Invoke("SetNativeSize", 0.1f);
             i.Invoke("SetVerticesDirty", 0.1f);
             i.CancelInvoke("SetNativeSize");
         },
         0.2,
         {"SetVerticesDirty"},
         false},
        {"all cancelled",
         [](auto& i) {
             // Even with a delay of 0 the first call waits for time to advance, which lets the
             // cancel on the next line still prevent it.
             i.InvokeRepeating("SetMaterialDirty", 0, 0.1f);
             i.CancelInvoke();
         },
         0.2,
         {},
         false},
        // Only the steps the image registers for calls by name: not a step with an argument, not the fades.
        {"a method with arguments", [](auto& i) { i.Invoke("Rebuild", 0); }, 0.1, {}, false},
        {"an unknown name", [](auto& i) { i.InvokeRepeating("Explode", 0, 1); }, 0.1, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mine.calls.Clear();
        c.ask(mine);
        Seconds(c.seconds);
        std::vector<std::string> ran;
        for (const auto& call : mine.calls.Calls()) ran.push_back(call.name);
        EXPECT_EQ(ran, c.ran);
        EXPECT_EQ(mine.IsInvoking(), c.pendingAfter);
        EXPECT_TRUE(copy.calls.Calls().empty());
        EXPECT_FALSE(copy.IsInvoking());
        EXPECT_TRUE(Sent(a).empty());
        // Keeps leftovers out of the next case: the call checked at 0.4 of its 0.5 seconds would
        // otherwise run 0.1 seconds into the repeating case.
        mine.CancelInvoke();
    }
    // Counted over the whole loop: one line for each refused name, and the cases above show that a
    // refusal leaves nothing pending.
    EXPECT_EQ(Logged("has no method 'Rebuild'"), 1u);
    EXPECT_EQ(Logged("has no method 'Explode'"), 1u);
}

// The image registers no routines of its own; this one marks its layout dirty on three frames.
void RegisterImageFlash() {
    // The registration outlives a single test, so the flag keeps a repeated run in the same
    // process from registering the name again.
    static std::once_flag once;
    std::call_once(once, [] {
        platform::RegisterRoutine<platform::ui::Image>(
            "TestFlash", std::function<platform::Task<>(platform::ui::Image&)>(
                             [](platform::ui::Image& image) -> platform::Task<> {
                                 // The step comes before the wait, so the first one needs no frame
                                 // to pass. The lambda captures nothing, and the image is passed
                                 // as a parameter.
                                 for (int i = 0; i < 3; ++i) {
                                     image.SetLayoutDirty();
                                     co_await platform::NextFrame();
                                 }
                             }));
    });
}

TEST_F(WrapperQueriesTest, TheImagesRoutinesByNameRunOnItsOwnPeerOnlyAndSendNothing) {
    RegisterImageFlash();
    auto& mine = *Owner<NetworkImage>().Self();
    auto& copy = *Copy<NetworkImage>()->Self();
    struct Case {
        const char* what;
        std::function<platform::Coroutine(platform::ui::Image&)> start;
        size_t ran;           // steps on the owner's image over 5 frames
        const char* refused;  // the log line, when the name is refused
    };
    const Case cases[] = {
        {"a registered routine, a step a frame", [](auto& i) { return i.StartCoroutine("TestFlash"); }, 3,
         nullptr},
        {"stopped by name after its first step",
         [](auto& i) {
             // No frame passes between start and stop, yet one step is expected: StartCoroutine
             // itself runs the routine up to its first wait.
             platform::Coroutine routine = i.StartCoroutine("TestFlash");
             i.StopCoroutine("TestFlash");
             return routine;
         },
         1, nullptr},
        {"stopped with all of the image's routines",
         [](auto& i) {
             platform::Coroutine routine = i.StartCoroutine("TestFlash");
             i.StopAllCoroutines();
             return routine;
         },
         1, nullptr},
        // Steps the image lets be called by name are not routines; nor are its fades.
        {"a step called by name", [](auto& i) { return i.StartCoroutine("SetLayoutDirty"); }, 0,
         "has no routine 'SetLayoutDirty'"},
        {"a fade", [](auto& i) { return i.StartCoroutine("CrossFadeAlpha"); }, 0,
         "has no routine 'CrossFadeAlpha'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mine.calls.Clear();
        // Clears the log for each case, because the count below must cover this case's refusal
        // only.
        platform::Console::ClearCaptured();
        const platform::Coroutine routine = c.start(mine);
        EXPECT_EQ(routine.IsValid(), c.refused == nullptr);
        // Longer than the three steps need, so a routine that was not stopped has also finished by
        // the time IsRunning is asked.
        Frames(5);
        EXPECT_EQ(mine.calls.Count("SetLayoutDirty"), c.ran);
        EXPECT_FALSE(routine.IsRunning());
        // Where no refusal is expected, the search uses the general wording, so a refusal of
        // whatever name would be noticed.
        EXPECT_EQ(Logged(c.refused != nullptr ? c.refused : "has no routine"),
                  c.refused != nullptr ? 1u : 0u);
        EXPECT_TRUE(Sent(a).empty());
        // Relayed even though nothing was sent, so the copy is examined after it had its chance to
        // receive something.
        Relay(a, {&a, &b});
        EXPECT_TRUE(copy.calls.Calls().empty());
    }
}

}  // namespace
}  // namespace BuildComponent::Testing
