/*
 * Checks how components are found by the text of their type name, how messages named by text
 * travel through a hierarchy of scene objects, and how an inactive template is copied. The
 * listener methods append the object's name and the method to one shared list, so a test can
 * compare both who was called and in what order. That list outlives a single test, so the fixture
 * empties it before each one; the engine is built anew with each fixture.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "platform/engine/Console.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/TestEngine.h"
#include "platform/runtime/TypeBuilder.h"

namespace platform {
namespace {

std::vector<std::string> g_heard;

class Listener : public Component {
public:
    void Ping() { g_heard.push_back(Name() + ".Ping"); }
    void Pong() { g_heard.push_back(Name() + ".Pong"); }
    // Registered like the others but takes a parameter, so no message may reach it; if one did,
    // "never" would turn up in g_heard.
    void WithArgument(int32_t) { g_heard.push_back("never"); }
};

class LoudListener : public Listener {
public:
    // Hides Listener's Ping rather than overriding it, as that one is not virtual. The message
    // finds this version because LoudListener registers a Ping of its own.
    void Ping() { g_heard.push_back(Name() + ".LoudPing"); }
};

class Unregistered : public Component {};

void RegisterListenerTypes() {
    // The registry is reached through Instance() and SetUp runs before each test, so without the
    // flag the same names would be registered again.
    static std::once_flag once;
    std::call_once(once, [] {
        auto& module = TypeRegistry::Instance().GetOrAddModule("EngineMessageTests");
        TypeBuilder<Listener>::Class(module, "EngineTests.Listener")
            .Method(PLATFORM_MEMBER(Listener, Ping))
            .Method(PLATFORM_MEMBER(Listener, Pong))
            .Method(PLATFORM_MEMBER(Listener, WithArgument))
            .Done();
        // The registered base is what lets the name "Listener" find a LoudListener and lets "Pong"
        // reach it, since this type registers Ping alone.
        TypeBuilder<LoudListener>::Class(module, "EngineTests.LoudListener")
            .Base<Listener>()
            .Method(PLATFORM_MEMBER(LoudListener, Ping))
            .Done();
    });
}

class SceneObjectMessagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterListenerTypes();
        g_heard.clear();
    }
    TestEngine engine;
};

TEST_F(SceneObjectMessagesTest, ComponentsAreFoundByTheirRegisteredTypeNameOrABaseName) {
    SceneObject& object = engine->CreateObject("Object");
    object.AddComponent<Unregistered>();
    LoudListener& loud = object.AddComponent<LoudListener>();
    // The name works both short and with its "EngineTests." prefix.
    EXPECT_EQ(object.GetComponent("LoudListener"), &loud);
    EXPECT_EQ(object.GetComponent("EngineTests.LoudListener"), &loud);
    EXPECT_EQ(object.GetComponent("Listener"), &loud);  // through its base
    // The component is on the object, but without a registered name the lookup answers null, just
    // as for a name nobody has.
    EXPECT_EQ(object.GetComponent("Unregistered"), nullptr);
    EXPECT_EQ(object.GetComponent("Missing"), nullptr);
}

TEST_F(SceneObjectMessagesTest, MessagesReachTheObjectItsAncestorsOrItsActiveDescendants) {
    SceneObject& top = engine->CreateObject("Top");
    SceneObject& middle = engine->CreateObject("Middle", &top);
    SceneObject& bottom = engine->CreateObject("Bottom", &middle);
    SceneObject& hidden = engine->CreateObject("Hidden", &middle);
    // Middle gets its Listener here, before the LoudListener below, and the expected lists have
    // the two answer in that order.
    for (SceneObject* object : {&top, &middle, &bottom, &hidden}) object->AddComponent<Listener>();
    middle.AddComponent<LoudListener>().SetEnabled(false);  // disabled components hear messages too
    hidden.SetActive(false);

    middle.SendMessage("Ping");
    EXPECT_EQ(g_heard, (std::vector<std::string>{"Middle.Ping", "Middle.LoudPing"}));
    g_heard.clear();
    bottom.SendMessageUpwards("Pong");
    // Middle answers twice with the same text: once from its Listener and once from the
    // LoudListener's inherited Pong. Name() gives the object's name, so the two entries look
    // alike.
    EXPECT_EQ(g_heard, (std::vector<std::string>{"Bottom.Pong", "Middle.Pong", "Middle.Pong", "Top.Pong"}));
    g_heard.clear();
    top.BroadcastMessage("Pong", SendMessageOptions::DontRequireReceiver);
    // A parent is heard before its children, and Hidden is missing because it is inactive.
    EXPECT_EQ(g_heard, (std::vector<std::string>{"Top.Pong", "Middle.Pong", "Middle.Pong", "Bottom.Pong"}));
    g_heard.clear();

    // A method with parameters is no receiver; without one a required receiver is an error.
    ScopedConsoleCapture capture;
    top.SendMessage("WithArgument");
    top.SendMessage("Nothing", SendMessageOptions::DontRequireReceiver);
    hidden.SendMessage("Ping");  // an inactive object receives nothing
    EXPECT_TRUE(g_heard.empty());
    // The two errors come from "WithArgument" and from the "Ping" to hidden. "Nothing" has no
    // receiver either, but DontRequireReceiver keeps it quiet.
    EXPECT_EQ(Console::CountCaptured(LogLevel::Error, "has no receiver"), 2u);
}

TEST_F(SceneObjectMessagesTest, AnInactiveTemplateIsInstantiatedLiveWithItsInactiveChildrenKept) {
    SceneObject& shape = engine->CreateObject("Shape");
    shape.SetActive(false);
    shape.AddComponent<Listener>();
    SceneObject& child = engine->CreateObject("Child", &shape);
    child.SetActive(false);
    child.AddComponent<Listener>();
    SceneObject& parent = engine->CreateObject("Parent");

    bool prepared = false;
    SceneObject& copy = engine->Objects().InstantiateTemplate(shape, &parent, [&](SceneObject& made) {
        prepared = true;
        // Before any creation step: nothing of the copy is enabled yet.
        EXPECT_FALSE(made.GetComponent<Listener>()->IsActiveAndEnabled());
    });
    // Proves that the callback ran; otherwise the expectation inside it would be skipped
    // unnoticed.
    EXPECT_TRUE(prepared);
    EXPECT_EQ(copy.Parent(), &parent);
    EXPECT_TRUE(copy.ActiveInHierarchy());
    EXPECT_TRUE(copy.GetComponent<Listener>()->IsActiveAndEnabled());
    SceneObject* copiedChild = copy.FindChild("Child");
    ASSERT_NE(copiedChild, nullptr);
    // Only the root of the copy is switched on; the child keeps its own inactive flag and its
    // component.
    EXPECT_FALSE(copiedChild->ActiveSelf());
    EXPECT_NE(copiedChild->GetComponent<Listener>(), nullptr);
    EXPECT_FALSE(shape.ActiveSelf());  // the template stays as it was
    EXPECT_FALSE(shape.GetComponent<Listener>()->IsActiveAndEnabled());
}

}  // namespace
}  // namespace platform
