// Start-up of the game-state holder: the tables from the scene's configuration assets, the two entity
// templates, the icon lists in the order the resources list them, the stored volumes; and a broken
// table that ends start-up with the one error naming its file, row and column.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "GameStateScene.h"
#include "game/shell/AudioComponent.h"

namespace game::testing {
namespace {

using SrcFramework::Runtime::Component::AudioComponent;

// Makes an empty file. The folders come first because an ofstream does not create missing
// directories and would fail without a sound.
void Touch(const std::filesystem::path& file) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << "";
}

TEST(GlobalInitTest, BuildsTablesTemplatesIconsAndVolumes) {
    GameStateScene game;
    auto& engine = *game.scene.engine;
    const auto assets = game.scene.engine.Folder().Path() / "assets";
    // Created in reverse alphabetical order, so the expected a_helm, b_sword cannot simply be the
    // order of creation.
    for (const char* name : {"b_sword", "a_helm"})
        Touch(assets / "图标" / "装备" / (std::string(name) + ".png"));
    Touch(assets / "图标" / "道具" / "gem.png");
    // Empty builders are enough here: the checks look at the registered paths, which the holder
    // files under their last part, such as RolePrefab.
    engine.Assets().RegisterTemplate("Prefabs/Entity/角色/RolePrefab", [](platform::SceneObject&) {});
    engine.Assets().RegisterTemplate("Prefabs/Entity/怪物/Monster", [](platform::SceneObject&) {});
    // Everything the holder reads at start-up has to be in place before Build, which runs its
    // creation step. The effect volume is left unset on purpose to get the default.
    engine.Settings().SetFloat("BGMVolme", 40);
    game.Build();

    EXPECT_EQ(Global::tables().TBEquip.Get(5001)->ID(), 5001);
    EXPECT_EQ(game.global->configDic.size(), cfg::Tables::kFileNames.size());
    EXPECT_EQ(game.global->prefabDic.at("RolePrefab"), "Prefabs/Entity/角色/RolePrefab");
    EXPECT_EQ(game.global->prefabDic.at("Monster"), "Prefabs/Entity/怪物/Monster");
    std::vector<std::string> equipIcons;
    for (const auto& icon : game.global->EquipIcons) equipIcons.push_back(icon->name);
    EXPECT_EQ(equipIcons, (std::vector<std::string>{"a_helm", "b_sword"}));
    ASSERT_EQ(game.global->PropIcons.size(), 1u);
    EXPECT_EQ(game.global->PropIcon("gem"), game.global->PropIcons[0]);
    EXPECT_TRUE(game.global->SkillIcons.empty());

    float music = 0, effect = 0;
    ASSERT_TRUE(game.scene.mixer->GetFloat("BGM_GROUPMIXERVolume", music));
    ASSERT_TRUE(game.scene.mixer->GetFloat("EFFECT_GROUPMIXERVolume", effect));
    // The mixer holds decibels, not the stored number, so the expectation goes through the same
    // conversion.
    EXPECT_FLOAT_EQ(music, AudioComponent::VolumeDecibels(40));
    EXPECT_FLOAT_EQ(effect, AudioComponent::VolumeDecibels(85));  // the default
}

TEST(GlobalInitTest, ABrokenTableEndsStartUpNamingFileRowAndColumn) {
    GameStateScene game;
    auto configs = ShippedConfigs();
    // The second row's level is a text.
    for (auto& asset : configs)
        if (asset->name == "tbequip") {
            // The assets are shared pointers to const, so the table is copied, changed and put
            // back as a new asset in the same place of the list.
            auto broken = *asset;
            auto rows = nlohmann::json::parse(broken.text);
            // Rows count from 0 here and in the message, so the second row is reported as "row 1".
            rows[1]["Level"] = "one";
            broken.text = rows.dump();
            asset = std::make_shared<platform::TextAsset>(broken);
        }
    game.Build(configs);
    EXPECT_TRUE(game.scene.engine->App().QuitRequested());
    // After the failed start-up there are no tables to hand out, and asking for them throws.
    EXPECT_THROW(Global::tables(), platform::InvalidOperationException);
    const auto errors = game.scene.Console().Lines();
    std::vector<std::string> texts;
    // Lines of lower levels may be in the console as well, so they are filtered out before the
    // count.
    for (const auto& line : errors)
        if (line.level == platform::LogLevel::Error) texts.push_back(line.text);
    // Fatal on a mismatch, because the checks below index texts[0].
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("tbequip"), std::string::npos) << texts[0];
    EXPECT_NE(texts[0].find("row 1"), std::string::npos) << texts[0];
    EXPECT_NE(texts[0].find("\"Level\""), std::string::npos) << texts[0];
}

}  // namespace
}  // namespace game::testing
