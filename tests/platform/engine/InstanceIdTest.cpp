#include <set>

#include <gtest/gtest.h>

#include "platform/engine/TestEngine.h"

namespace platform {
namespace {

struct Probe : Component {
    int value = 0;
};

// Ids key maps of live objects (buffs by bearer): a destroyed object's id must never come back, even
// when a new object lands in its freed memory, and a clone is an object of its own.
TEST(InstanceIdTest, EveryObjectComponentAndCloneGetsAnIdNeverGivenBefore) {
    TestEngine engine;
    std::set<int32_t> seen;
    auto expectFresh = [&](const EngineObject& object) {
        EXPECT_GT(object.InstanceId(), 0);
        EXPECT_TRUE(seen.insert(object.InstanceId()).second) << object.InstanceId();
    };

    SceneObject& original = engine->CreateObject("Original");
    Probe& probe = original.AddComponent<Probe>();
    probe.value = 3;
    expectFresh(original);
    expectFresh(probe);

    SceneObject& copy = engine->Instantiate(original);
    expectFresh(copy);
    ASSERT_NE(copy.GetComponent<Probe>(), nullptr);
    EXPECT_EQ(copy.GetComponent<Probe>()->value, 3);
    expectFresh(*copy.GetComponent<Probe>());

    // Many rounds of create and destroy: freed memory is reused, ids are not.
    for (int round = 0; round < 50; ++round) {
        SceneObject& object = engine->CreateObject("Short-lived");
        const int32_t id = object.InstanceId();
        expectFresh(object);
        expectFresh(object.AddComponent<Probe>());
        engine->Destroy(object);
        engine.RunFrames(1);
        EXPECT_TRUE(seen.contains(id));
    }
    // Ids outlive the engine: a restarted player does not hand out old ones.
    engine.Restart();
    expectFresh(engine->CreateObject("After restart"));
}

}  // namespace
}  // namespace platform
