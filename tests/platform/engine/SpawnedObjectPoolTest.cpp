/*
 * Checks a pool that hands out copies of a template object and takes them back for reuse, at once
 * or after a delay in game time. The fixture makes an inactive template carrying a Noted component
 * and puts the pool on an object called "Pools". Noted writes each spawn and despawn to the
 * fixture's event list, so a test can see who was notified and in what order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/SpawnedObjectPool.h"
#include "platform/engine/TestEngine.h"

namespace platform {
namespace {

// Leads the components to the events of the running fixture, which sets it in its constructor and
// clears it in its destructor.
std::vector<std::string>* g_events = nullptr;

// A pooled effect that notes its spawn and despawn notifications.
class Noted : public Component, public IPoolNotified {
public:
    void OnSpawned() override { g_events->push_back("spawn " + Name()); }
    void OnDespawned() override { g_events->push_back("despawn " + Name()); }
};

class SpawnedObjectPoolTest : public ::testing::Test {
protected:
    SpawnedObjectPoolTest() {
        g_events = &events;
        SceneObject& prototype = engine->CreateObject("普攻1");
        prototype.AddComponent<Noted>();
        prototype.SetActive(false);
        pool = &engine->CreateObject("Pools").AddComponent<SpawnedObjectPool>();
        pool->SetTemplate(prototype);
    }
    ~SpawnedObjectPoolTest() override { g_events = nullptr; }

    std::vector<std::string> events;
    TestEngine engine;
    SpawnedObjectPool* pool = nullptr;
};

TEST_F(SpawnedObjectPoolTest, SpawnAndDespawnReuseObjectsAndNotifyTheirComponents) {
    SceneObject& first = pool->Spawn({3, 4, 0});
    EXPECT_TRUE(first.ActiveInHierarchy());
    // A spawned object stands at the root of the scene; once returned it becomes a child of the
    // pool's object.
    EXPECT_EQ(first.Parent(), nullptr);
    EXPECT_EQ(first.GetTransform().Position(), (Vector3{3, 4, 0}));
    EXPECT_TRUE(pool->Despawn(first));
    EXPECT_FALSE(first.ActiveInHierarchy());
    EXPECT_EQ(first.Parent(), &pool->GetSceneObject());
    EXPECT_FALSE(pool->Despawn(first));  // already back

    SceneObject& again = pool->Spawn(nullptr);
    // The same address shows that the idle object was reused and no second copy made.
    EXPECT_EQ(&again, &first);
    EXPECT_EQ(events, (std::vector<std::string>{"spawn 普攻1", "despawn 普攻1", "spawn 普攻1"}));
    EXPECT_EQ(pool->SpawnedCount(), 1u);
    EXPECT_EQ(pool->IdleCount(), 0u);
}

TEST_F(SpawnedObjectPoolTest, AutoDespawnFollowsGameTimeAndARespawnCancelsIt) {
    SceneObject& effect = pool->Spawn({0, 0, 0});
    pool->Despawn(effect, 2);
    // At scale 2 a frame of 0.25 s counts as 0.5 s, so the return due after 2 s falls in the
    // fourth frame.
    engine->Time().SetTimeScale(2);
    engine.RunFrames(3, 0.25f);  // 1.5 s of game time
    EXPECT_TRUE(pool->IsSpawned(effect));
    engine.RunFrames(1, 0.25f);  // 2.0 s
    EXPECT_FALSE(pool->IsSpawned(effect));

    SceneObject& second = pool->Spawn({0, 0, 0});
    pool->Despawn(second, 1);
    pool->Despawn(second);
    SceneObject& third = pool->Spawn({0, 0, 0});  // the same object, spawned anew: no pending return
    // The scale is still 2, so 60 frames of 0.02 s make 2.4 s of game time, well past the 1 s
    // asked for before the respawn.
    engine.RunFrames(60, 0.02f);
    EXPECT_TRUE(pool->IsSpawned(third));
}

TEST_F(SpawnedObjectPoolTest, ObjectsDestroyedElsewhereLeaveThePool) {
    SceneObject& effect = pool->Spawn({0, 0, 0});
    engine->Destroy(effect);
    engine.RunFrames(1);
    EXPECT_EQ(pool->SpawnedCount(), 0u);
    SceneObject& other = engine->CreateObject("Stranger");
    // Drops earlier lines, so the one warning counted below belongs to the refused stranger.
    engine.ConsoleLines().Clear();
    EXPECT_FALSE(pool->Despawn(other));
    EXPECT_EQ(engine.ConsoleLines().Count(LogLevel::Warning), 1u);
}

}  // namespace
}  // namespace platform
