#include <gtest/gtest.h>

#include "framework/scene/wrappers/AssetReferences.h"
#include "tests/framework/scene/wrappers/RigFixture.h"

// Asset references cross the wire by name once an application enables them, and resolve on the
// receiving peer only to the assets registered there.

namespace BuildComponent::Testing {
namespace {

using SpriteRef = std::shared_ptr<const platform::Sprite>;
using TextureRef = std::shared_ptr<platform::Texture>;

class AssetReferencesTest : public RigFixture {
protected:
    void SetUp() override {
        RigFixture::SetUp();
        AssetReferences<SpriteRef>::Enable();
        AssetReferences<TextureRef>::Enable();
        MakeRigCopy();
    }
    void TearDown() override {
        AssetReferences<SpriteRef>::Clear();
        AssetReferences<TextureRef>::Clear();
        // Back to the default registry, in which no asset reference has a binder.
        Net::Serialize::NetConvertFast2::Init();
        RigFixture::TearDown();
    }
};

TEST_F(AssetReferencesTest, ANameResolvesOnlyToARegisteredLiveAsset) {
    auto shield = std::make_shared<const platform::Sprite>(platform::Sprite{"Shield", "Icons/Shield"});
    auto ghost = std::make_shared<const platform::Sprite>(platform::Sprite{"Ghost", "Icons/Ghost"});
    AssetReferences<SpriteRef>::Register(shield);
    auto& image = Owner<NetworkImage>();

    image.Set(NetworkImage::sprite, shield);
    ASSERT_EQ(Sent(a).size(), 1u);
    EXPECT_FALSE(Sent(a)[0].buffer.empty());
    Relay(a, {&a, &b});
    EXPECT_EQ(Copy<NetworkImage>()->Self()->sprite, shield);
    // None has a form too: the other peer clears its sprite.
    image.Set(NetworkImage::sprite, nullptr);
    Relay(a, {&a, &b});
    EXPECT_EQ(Copy<NetworkImage>()->Self()->sprite, nullptr);
    image.Set(NetworkImage::sprite, shield);
    Relay(a, {&a, &b});

    // A sprite the receiver has not registered is refused; the receiver keeps its own.
    image.Set(NetworkImage::sprite, ghost);
    Relay(a, {&a, &b});
    EXPECT_EQ(Copy<NetworkImage>()->Self()->sprite, shield);
    EXPECT_GE(Logged("没有注册名为[Ghost]的资源"), 1u);

    // A registered asset that has been destroyed no longer resolves.
    auto window = std::make_shared<platform::Texture>("Window");
    AssetReferences<TextureRef>::Register(window);
    Owner<NetworkLight>().Set(NetworkLight::cookie, window);
    window->Destroy();
    Relay(a, {&a, &b});
    EXPECT_EQ(Copy<NetworkLight>()->Self()->cookie, nullptr);
    EXPECT_GE(Logged("没有注册名为[Window]的资源"), 1u);
}

}  // namespace
}  // namespace BuildComponent::Testing
