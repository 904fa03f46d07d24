/*
 * Builds a small asset folder and checks that the resource component numbers what it loads by
 * position, and that lookups by id and by asset lead to the same record. The files have to exist
 * before the component is added, since its records are read straight afterwards with no frame in
 * between.
 */
#include "framework/base/component/NetworkResources.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/engine/Assets.h"
#include "platform/runtime/Exceptions.h"
#include "tests/framework/scene/SceneFixture.h"

namespace Net::Component {
namespace {

class NetworkResourcesTest : public Testing::SceneFixture {};

TEST_F(NetworkResourcesTest, IdsAreLoadPositionsAndLookupsAgree) {
    const auto root = engine->Assets().Root();
    std::filesystem::create_directories(root / "Config");
    // tbrole is written before tbprop but sorts after it, so the ids 0 and 1 below show path order
    // and not the order of creation.
    for (const char* file :
         {"Config/tbrole.json", "Config/tbprop.json", "Icons/sword.png", "Sounds/hit.wav"}) {
        std::filesystem::create_directories((root / file).parent_path());
        std::ofstream(root / file) << "[]";
    }
    auto& resources = engine->CreateObject("Resources").AddComponent<NetworkResources>();
    const auto& records = resources.objectRecords;
    ASSERT_EQ(records.size(), 4u);
    for (size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i]->ID, static_cast<int32_t>(i));
        std::shared_ptr<ObjectRecord> found;
        ASSERT_TRUE(resources.TryGetValue(records[i]->asset.get(), found));
        EXPECT_EQ(found, records[i]);
        EXPECT_TRUE(records[i]->path.empty());
    }
    // Load order: texts, sprites, clips, each by path.
    EXPECT_EQ(resources.GetObject<const platform::TextAsset>(0, "anything")->path, "Config/tbprop");
    EXPECT_EQ(resources.GetObject<const platform::TextAsset>(1, "")->path, "Config/tbrole");
    EXPECT_EQ(resources.GetObject<const platform::Sprite>(2, "")->path, "Icons/sword");
    EXPECT_EQ(resources.GetObject<const platform::AudioClip>(3, "")->path, "Sounds/hit");
    // The loader returns the same asset object that the record holds, so raw pointers can be
    // compared.
    EXPECT_EQ(resources.GetObject<const platform::TextAsset>(0, ""),
              engine->Assets().LoadText("Config/tbprop").get());
    EXPECT_THROW(resources.GetObject<const platform::Sprite>(0, ""), platform::InvalidCastException);
    // With four records the valid ids are 0 to 3, so 4 is the first one past the end.
    EXPECT_THROW(resources.GetObject<const platform::Sprite>(4, ""), platform::IndexOutOfRangeException);
    std::shared_ptr<ObjectRecord> none;
    EXPECT_FALSE(resources.TryGetValue(&resources, none));
    EXPECT_TRUE(resources.dic1.empty());
}

}  // namespace
}  // namespace Net::Component
