#include <gtest/gtest.h>

#include <limits>

#include "tests/framework/scene/wrappers/RigFixture.h"

// The scene-object wrapper's settings and message sends, and the UI image wrapper's methods.

namespace BuildComponent::Testing {
namespace {

using Obj = NetworkSceneObject;
using Img = NetworkImage;
using platform::SendMessageOptions;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

class SceneObjectAndImageTest : public RigFixture {
protected:
    void SetUp() override {
        RigFixture::SetUp();
        MakeRigCopy();
    }
    NetworkSceneObject& Mine() { return Owner<NetworkSceneObject>(); }
    // The receiver option crosses the wire once the application registers its enumeration.
    static void BindReceiverOption() {
        const platform::TypeInfo* type = platform::TypeOf<SendMessageOptions>();
        if (Net::Serialize::NetConvertFast2::FindBind(type) == nullptr) {
            Net::Serialize::NetConvertFast2::AddSerializeType(type);
        }
    }
};

TEST_F(SceneObjectAndImageTest, ANewNameRenamesAtOnceAndReachesTheOtherPeer) {
    Mine().Set(Obj::name, "Knight");
    EXPECT_TRUE(Sent(a).empty());
    Mine().Set(Obj::name, "Sir Knight");
    EXPECT_EQ(owner->Name(), "Sir Knight");
    auto sent = a.client->TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    owner->SetName("Again");
    a.client->Receive(sent);
    EXPECT_EQ(owner->Name(), "Again");
    b.client->Receive(sent);
    EXPECT_EQ(CopyObject().Name(), "Sir Knight");

    // Without a binder for the hide flags they change here only.
    Mine().Set(Obj::hideFlags, platform::HideFlags::NotEditable);
    EXPECT_EQ(owner->GetHideFlags(), platform::HideFlags::NotEditable);
    ASSERT_EQ(Sent(a).size(), 1u);
    EXPECT_TRUE(Sent(a)[0].buffer.empty());
    Relay(a, {&a, &b});
    EXPECT_EQ(CopyObject().GetHideFlags(), platform::HideFlags::None);
}

TEST_F(SceneObjectAndImageTest, AMessageSendRunsTheRegisteredMethodOnEveryPeerWhenItComesBack) {
    Mine().Call(Obj::SendMessage)("Cheer");
    Mine().Call(Obj::SendMessage)("Cheer");
    EXPECT_EQ(Sent(a).size(), 1u);
    EXPECT_EQ(Body(*owner).cheers, 0);
    Relay(a, {&a, &b});
    EXPECT_EQ(Body(*owner).cheers, 1);
    EXPECT_EQ(Body(CopyObject()).cheers, 1);
    EXPECT_EQ(Hand(CopyObject()).cheers, 0);  // a plain send stays on the object

    // Repeats: every peer runs it once for the call and once per re-send.
    Mine().Call(Obj::SendMessageUpwards)("Cheer", {.executeNumber = 2, .time = 1});
    StepTimer(2000);
    EXPECT_EQ(Sent(a).size(), 3u);
    Relay(a, {&a, &b});
    EXPECT_EQ(Body(CopyObject()).cheers, 4);

    // A name reaches only what is registered for message sends: a plain method of the component, a
    // life-cycle step or the component lookup are no receivers.
    for (const char* name : {"Secret", "OnDestroy", "GetComponent"}) Mine().Call(Obj::BroadcastMessage)(name);
    Relay(a, {&a, &b});
    EXPECT_EQ(Body(CopyObject()).secrets, 0);
    EXPECT_TRUE(CopyObject().GetComponent<Cheerer>() != nullptr);
    EXPECT_GE(Logged("has no receiver"), 6u);

    // The component lookup changes nothing but its argument slot.
    Mine().Call(Obj::GetComponent)("Cheerer");
    Relay(a, {&a, &b});
    EXPECT_EQ(Copy<NetworkSceneObject>()->CachedValue(7).Get<std::string>(), "Cheerer");
}

TEST_F(SceneObjectAndImageTest, MessageSendsWithAReceiverOptionCompareBothArguments) {
    BindReceiverOption();
    Mine().Call(Obj::SendMessageWith)("Cheer", SendMessageOptions::DontRequireReceiver);
    Mine().Call(Obj::SendMessageWith)("Cheer", SendMessageOptions::DontRequireReceiver);
    Mine().Call(Obj::SendMessageWith)("Cheer", SendMessageOptions::RequireReceiver);
    Mine().Call(Obj::BroadcastMessageWith)("Secret", SendMessageOptions::DontRequireReceiver);
    EXPECT_EQ(Sent(a).size(), 3u);
    const size_t unreceived = Logged("has no receiver");
    Relay(a, {&a, &b});
    EXPECT_EQ(Body(CopyObject()).cheers, 2);
    EXPECT_EQ(Body(CopyObject()).secrets, 0);
    EXPECT_EQ(Logged("has no receiver"), unreceived);  // not required, so not reported
    EXPECT_EQ(Copy<NetworkSceneObject>()->CachedValue(13).Get<SendMessageOptions>(),
              SendMessageOptions::RequireReceiver);

    // A receiver option of another type stops the send; the name already read stays cached.
    Net::Share::RPCModel model;
    model.pars = {std::string("Cheer"), 1};
    Operation opt(Command::BuildComponent, 15000);
    opt.index1 = 2;
    opt.index2 = 8;
    opt.buffer = Net::Serialize::NetConvertFast2::SerializeModel(model);
    b.client->Receive({opt});
    EXPECT_EQ(Body(CopyObject()).cheers, 2);
    EXPECT_EQ(Copy<NetworkSceneObject>()->CachedValue(9).Get<std::string>(), "Cheer");
    EXPECT_EQ(Copy<NetworkSceneObject>()->CachedValue(10).Get<int32_t>(), 1);
}

TEST_F(SceneObjectAndImageTest, AnImagesArgumentLessMethodsGoOutOnlyWithAlways) {
    auto& image = Owner<NetworkImage>();
    image.Call(Img::SetNativeSize)();
    image.Call(Img::SetNativeSize)({.executeNumber = 3, .time = 1});
    StepTimer(4000);
    EXPECT_TRUE(Sent(a).empty());
    image.Call(Img::SetNativeSize)({.always = true});
    ASSERT_EQ(Sent(a).size(), 1u);
    EXPECT_EQ(Sent(a)[0].buffer, std::vector<uint8_t>{0});
    Relay(a, {&a, &b});
    EXPECT_EQ(image.Self()->calls.Count("SetNativeSize"), 1u);
    EXPECT_EQ(Copy<NetworkImage>()->Self()->calls.Count("SetNativeSize"), 1u);
}

TEST_F(SceneObjectAndImageTest, AnImagesArgumentsCompareByTheirRules) {
    auto& image = Owner<NetworkImage>();
    struct Case {
        const char* what;
        std::function<void()> call;
        size_t sentByTwoCalls;
    };
    const Case cases[] = {
        {"the clipping rectangle",
         [&] {
             image.Call(Img::SetClipRect)({0, 0, 10, 10}, true);
         },
         1},
        {"a NaN softness",
         [&] {
             image.Call(Img::SetClipSoftness)({kNaN, 1});
         },
         2},
        {"a NaN alpha", [&] { image.Call(Img::CrossFadeAlpha)(kNaN, 1, false); }, 1},
        {"a colour fade",
         [&] {
             image.Call(Img::CrossFadeColor)({1, 0, 0, 1}, 0.5f, true, false);
         },
         1},
        {"the channel fade beside it",
         [&] {
             image.Call(Img::CrossFadeColorChannels)({1, 0, 0, 1}, 0.5f, true, false, true);
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        a.client->TakeSent();
        c.call();
        c.call();
        EXPECT_EQ(Sent(a).size(), c.sentByTwoCalls);
    }
    // After a call arrives from b, the same call on a is not sent.
    a.client->TakeSent();
    Copy<NetworkImage>()->Call(Img::Cull)({1, 2, 3, 4}, false);
    Relay(b, {&a, &b});
    EXPECT_TRUE(image.Self()->IsCulled());
    image.Call(Img::Cull)({1, 2, 3, 4}, false);
    EXPECT_TRUE(Sent(a).empty());
    // Sprites have no binder: the receiver keeps its own.
    image.Set(Img::sprite,
              std::make_shared<const platform::Sprite>(platform::Sprite{"Shield", "Icons/Shield"}));
    ASSERT_EQ(Sent(a).size(), 1u);
    EXPECT_TRUE(Sent(a)[0].buffer.empty());
    Relay(a, {&a, &b});
    EXPECT_EQ(Copy<NetworkImage>()->Self()->sprite, nullptr);
}

}  // namespace
}  // namespace BuildComponent::Testing
