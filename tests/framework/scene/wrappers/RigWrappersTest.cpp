/*
 * Drives the four wrappers on peer a and checks three places: the operations queued in a's client,
 * the wrapper's cache slots, and the component on either peer. A write or call goes through the
 * wrapper into its slots and out as one operation, which Relay then delivers to a and b. Tests
 * that inspect b's copy call MakeRigCopy first, because b has no knight until an operation
 * arrives. Sent only looks at a's queue while TakeSent empties it, so the expected counts depend
 * on where the queue was last cleared.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "tests/framework/scene/wrappers/RigFixture.h"

// The camera, UI image, scene-object and light wrappers: what they share, as one table over the four,
// and the camera's and the light's own rules.

namespace BuildComponent::Testing {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

class RigWrappersTest : public RigFixture {};

// Runs two passes per wrapper: the member with the highest id goes out and is relayed, then two
// properties are changed directly on the engine side and left for auto-check to find. The relay
// has to come first, because the returning operation can itself change a property that auto-check
// later reports, as the image's fade does.
TEST_F(RigWrappersTest, TheHighestIdWorksAndAutoCheckSendsOnlyChangedPropertiesInEveryWrapper) {
    MakeRigCopy();
    struct Case {
        const char* wrapper;
        ComponentWrapperBase* mine;
        int32_t component;
        int32_t member;
        // The last slot the highest member uses. A method's argument slots follow its own id, so
        // the camera's 39 with one argument ends at 40 and the image's 58 with three ends at 61. A
        // property has a single slot equal to its id, as with the light's 30.
        int32_t highestSlot;
        std::function<void()> useHighest;
        std::function<bool()> appliedOnCopy;
        // Bypasses the wrapper's Set, so the slots still hold the old values and nothing is sent
        // until auto-check compares them.
        std::function<void()> changeDirectly;
        // Compared as a whole list, so the operations must also arrive in ascending id order.
        std::vector<int32_t> autoChecked;
    };
    auto& camera = Owner<NetworkCamera>();
    auto& image = Owner<NetworkImage>();
    auto& object = Owner<NetworkSceneObject>();
    auto& light = Owner<NetworkLight>();
    const Case cases[] = {
        {"camera",
         &camera,
         0,
         39,
         40,
         [&] {
             camera.Call(NetworkCamera::CalculateObliqueMatrix)({0, 0, 1, -1});
         },
         [&] { return Copy<NetworkCamera>()->Self()->calls.Count("CalculateObliqueMatrix") == 1; },
         [&] {
             camera.Self()->farClipPlane = 500;
             camera.Self()->depth = 3;
         },
         {2, 14}},
        {"image",
         &image,
         1,
         58,
         61,
         [&] { image.Call(NetworkImage::CrossFadeAlpha)(0.5f, 1.0f, false); },
         [&] { return Copy<NetworkImage>()->Self()->color.a == 0.5f; },
         [&] {
             image.Self()->fillOrigin = 2;
             image.Self()->raycastTarget = false;
         },
         // The fade that came back changed the colour on the image itself: it counts as changed too.
         {8, 15, 16}},
        {"scene object",
         &object,
         2,
         21,
         22,
         [&] { object.Call(NetworkSceneObject::BroadcastMessage)("Cheer"); },
         [&] { return Body(CopyObject()).cheers == 1 && Hand(CopyObject()).cheers == 1; },
         [&] {
             owner->SetTag("Enemy");
             owner->SetLayer(5);
         },
         {1, 3}},
        // The light's highest id is an enumeration without a binder: it goes out, empty, like any other.
        {"light",
         &light,
         3,
         30,
         30,
         [&] { light.Set(NetworkLight::renderMode, platform::LightRenderMode::ForcePixel); },
         [&] { return Copy<NetworkLight>()->Self()->renderMode == platform::LightRenderMode::Auto; },
         [&] {
             light.Self()->intensity = 2;
             light.Self()->range = 20;
         },
         {8, 18}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wrapper);
        c.useHighest();
        auto sent = a.client->TakeSent();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].index1, c.component);
        EXPECT_EQ(sent[0].index2, c.member);
        EXPECT_FALSE(c.mine->CachedValue(c.highestSlot).IsNull());
        // The length is the highest slot plus one: 41 for the camera, 62 for the image and 23 for
        // the scene object. The light's cache has one slot more, 32 instead of 31.
        EXPECT_EQ(c.mine->CacheLength(), static_cast<size_t>(c.highestSlot) + 1 + (c.component == 3 ? 1 : 0));
        // TakeSent emptied the queue, so the operation is put back for Relay to deliver.
        a.client->sent = sent;
        Relay(a, {&a, &b});
        EXPECT_TRUE(c.appliedOnCopy());

        c.changeDirectly();
        Frames(3);
        EXPECT_TRUE(Sent(a).empty());  // auto-check is off
        c.mine->autoCheck = true;
        Frames(3);
        std::vector<int32_t> ids;
        for (const Operation& opt : a.client->TakeSent()) ids.push_back(opt.index2);
        EXPECT_EQ(ids, c.autoChecked);
        // A second round stays silent because the first one stored the values it sent in their
        // slots.
        Frames(3);
        EXPECT_TRUE(Sent(a).empty());
        c.mine->autoCheck = false;
    }
}

// Sends b operations whose member id is no property or method of the wrapper, and expects each to
// be logged and dropped before it touches the component or the cache.
TEST_F(RigWrappersTest, VacantArgumentAndOutsideIdsChangeNothingInEveryWrapper) {
    MakeRigCopy();
    // Component id, then the member ids to refuse. They include argument slots, which exist in the
    // cache but are no members (40 belongs to the camera's method 39, 22 to the scene object's
    // 21), and ids just past the end, such as 41, 62, 23 and 31.
    const std::vector<std::pair<int32_t, std::vector<int32_t>>> ids = {
        {0, {0, -1, 32, 40, 41}},
        {1, {0, 17, 26, 44, 46, 61, 62}},
        {2, {0, -5, 7, 10, 22, 23}},
        {3, {0, 12, 23, 24, 31, 99}},
    };
    size_t count = 0;
    for (const auto& [component, members] : ids) {
        for (int32_t member : members) {
            Operation opt(Command::BuildComponent, 15000);
            opt.index1 = component;
            opt.index2 = member;
            // The id of peer a, so that b cannot drop the operation as an echo of its own.
            opt.uid = 10000;
            // A well-formed float, so a refusal can only come from the member id.
            opt.buffer = Net::Serialize::NetConvertFast2::SerializeObject(2.0f)->ToArray(true);
            b.client->Receive({opt});
            ++count;
        }
    }
    // Exactly one log line per operation: 5 + 7 + 6 + 6 = 24.
    EXPECT_EQ(Logged("不是可同步的属性或方法"), count);
    EXPECT_TRUE(Copy<NetworkCamera>()->Self()->calls.Calls().empty());
    EXPECT_TRUE(Copy<NetworkImage>()->Self()->calls.Calls().empty());
    // An applied operation would have left 2 here, the value in the buffer.
    EXPECT_EQ(Copy<NetworkLight>()->Self()->intensity, 1);
    EXPECT_EQ(Body(CopyObject()).cheers, 0);
    for (int32_t slot : {32, 40}) EXPECT_TRUE(Copy<NetworkCamera>()->CachedValue(slot).IsNull());
    for (int32_t slot : {17, 44, 61}) EXPECT_TRUE(Copy<NetworkImage>()->CachedValue(slot).IsNull());
    for (int32_t slot : {12, 23, 24}) EXPECT_TRUE(Copy<NetworkLight>()->CachedValue(slot).IsNull());
}

// A null or destroyed texture must leave the component, the slot and the queue as they were.
TEST_F(RigWrappersTest, TheRenderTargetIgnoresNullAndDestroyedTextures) {
    auto& camera = Owner<NetworkCamera>();
    auto first = std::make_shared<platform::RenderTexture>("Minimap", 256, 256);
    auto second = std::make_shared<platform::RenderTexture>("Portrait", 128, 128);
    camera.Set(NetworkCamera::targetTexture, first);
    ASSERT_EQ(Sent(a).size(), 1u);
    EXPECT_TRUE(Sent(a)[0].buffer.empty());  // no binder for a render texture
    a.client->TakeSent();
    second->Destroy();
    camera.Set(NetworkCamera::targetTexture, nullptr);
    camera.Set(NetworkCamera::targetTexture, second);
    // Dropped as unchanged, which also shows that neither the null nor the destroyed texture
    // replaced the first one in the slot.
    camera.Set(NetworkCamera::targetTexture, first);
    EXPECT_TRUE(Sent(a).empty());
    EXPECT_EQ(camera.Self()->targetTexture, first);
    EXPECT_EQ(camera.CachedValue(33).Get<std::shared_ptr<platform::RenderTexture>>(), first);
    // An auto-check over a camera that renders to the screen passes none, which is ignored.
    camera.Self()->targetTexture = nullptr;
    camera.autoCheck = true;
    Frames(3);
    EXPECT_TRUE(Sent(a).empty());
    auto third = std::make_shared<platform::RenderTexture>("Mirror", 64, 64);
    // Differs from the first texture still held in the slot, so sending works again after the
    // ignored values.
    camera.Set(NetworkCamera::targetTexture, third);
    EXPECT_EQ(Sent(a).size(), 1u);
}

// Two identical NaN writes show which comparison a type uses. The first write differs from the
// slot and goes out. The second goes out again only for vectors, since floats and colours treat a
// NaN as equal to the NaN already stored.
TEST_F(RigWrappersTest, NaNVectorsGoOutOnEveryWriteAndNaNFloatsOnce) {
    auto& camera = Owner<NetworkCamera>();
    auto& light = Owner<NetworkLight>();
    struct Case {
        const char* what;
        std::function<void()> write;
        size_t sentByTwoWrites;
    };
    const Case cases[] = {
        {"the camera's sort axis",
         [&] {
             camera.Set(NetworkCamera::transparencySortAxis, {kNaN, 0, 1});
         },
         2},
        {"the camera's field of view", [&] { camera.Set(NetworkCamera::fieldOfView, kNaN); }, 1},
        {"the light's bounding sphere",
         [&] {
             light.Set(NetworkLight::boundingSphereOverride, {0, 0, 0, kNaN});
         },
         2},
        {"the light's range", [&] { light.Set(NetworkLight::range, kNaN); }, 1},
        {"the light's colour",
         [&] {
             light.Set(NetworkLight::color, {1, 0.5f, kNaN, 1});
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops what the previous case sent, so that the count covers just the two writes below.
        a.client->TakeSent();
        c.write();
        c.write();
        EXPECT_EQ(Sent(a).size(), c.sentByTwoWrites);
    }
}

// Asset references change on the owner only. Their operations go out with an empty buffer, so b's
// light keeps its null flare and cookie.
TEST_F(RigWrappersTest, TheLightsFlareAndCookieIgnoreNullAndDestroyedAssetsAndNeverCross) {
    MakeRigCopy();
    auto& light = Owner<NetworkLight>();
    auto flare = std::make_shared<platform::LensFlare>("Sun");
    auto cookie = std::make_shared<platform::Texture>("Window");
    light.Set(NetworkLight::flare, nullptr);
    light.Set(NetworkLight::cookie, nullptr);
    EXPECT_TRUE(Sent(a).empty());
    light.Set(NetworkLight::flare, flare);
    light.Set(NetworkLight::cookie, cookie);
    auto gone = std::make_shared<platform::Texture>("Gone");
    gone->Destroy();
    light.Set(NetworkLight::cookie, gone);
    light.Set(NetworkLight::cookie, nullptr);
    // The same flare is still in the slot, so of the writes since the two assets were set none
    // adds an operation, and the total stays at two.
    light.Set(NetworkLight::flare, flare);
    const auto sent = Sent(a);
    ASSERT_EQ(sent.size(), 2u);
    for (const Operation& opt : sent) EXPECT_TRUE(opt.buffer.empty());
    EXPECT_EQ(light.Self()->cookie, cookie);
    Relay(a, {&a, &b});
    EXPECT_EQ(Copy<NetworkLight>()->Self()->flare, nullptr);
    EXPECT_EQ(Copy<NetworkLight>()->Self()->cookie, nullptr);
}

// The colour is one property with one slot, so changing green alone carries all four channels, and
// repeating the same colour sends nothing. The light's type also produces an operation, but an
// empty one: a turns into a spot light while b remains a point light.
TEST_F(RigWrappersTest, OneColourChannelSendsTheWholeColourAndEnumerationsStayHome) {
    MakeRigCopy();
    auto& light = Owner<NetworkLight>();
    light.Set(NetworkLight::color, {1, 0.5f, 1, 1});
    light.Set(NetworkLight::color, {1, 0.5f, 1, 1});
    light.Set(NetworkLight::type, platform::LightType::Spot);
    const auto sent = Sent(a);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_FALSE(sent[0].buffer.empty());
    EXPECT_TRUE(sent[1].buffer.empty());
    EXPECT_EQ(light.Self()->type, platform::LightType::Spot);
    Relay(a, {&a, &b});
    EXPECT_EQ(Copy<NetworkLight>()->Self()->color, (platform::Color{1, 0.5f, 1, 1}));
    EXPECT_EQ(Copy<NetworkLight>()->Self()->type, platform::LightType::Point);
    EXPECT_EQ(Copy<NetworkLight>()->EventIdCount(), 0u);  // no synced methods
}

// Covers two incomplete set-ups: a wrapper with no light beside it, and a wrapper with a light
// that is not yet attached to a network object. The first does nothing but log. The second still
// updates its light and its slot.
TEST_F(RigWrappersTest, AWrapperWithoutItsComponentOrNetworkObjectOnlyLogs) {
    // No light on the object: nothing to mirror, nothing sent, received values dropped.
    platform::SceneObject& bare = a.AddLocal("Bare");
    auto& light = bare.AddComponent<NetworkLight>();
    Frames(1);
    ASSERT_EQ(light.Self(), nullptr);
    light.Set(NetworkLight::intensity, 3.0f);
    EXPECT_TRUE(Sent(a).empty());
    Operation opt(Command::BuildComponent, bare.GetComponent<NetworkObject>()->Identity());
    // Id 8 is the light's intensity, a real property, so the drop is due to the absent light and
    // not to the id.
    opt.index2 = 8;
    opt.uid = 10001;
    a.client->Receive({opt});
    // Two lines in total over the start, the local Set and the received operation.
    EXPECT_EQ(Logged("没有被同步的组件"), 2u);

    // Not yet attached to a network object (before its start): the change is local only.
    platform::SceneObject& early = engine->CreateObject("Early");
    early.AddComponent<platform::Light>();
    auto& unattached = early.AddComponent<NetworkLight>();
    // No frame runs between adding the wrapper and this write, so its start has not happened yet.
    unattached.Set(NetworkLight::intensity, 3.0f);
    EXPECT_EQ(unattached.Self()->intensity, 3);
    EXPECT_EQ(unattached.CachedValue(8).Get<float>(), 3);
    EXPECT_EQ(Logged("尚未挂到网络物体上"), 1u);
}

}  // namespace
}  // namespace BuildComponent::Testing
