/*
 * Loads assets from a temporary resource folder and from memory, by path without extension or by
 * whole folder. The fixture writes the files before each test; some of them are there only to be
 * left out of the results. Single loads answer null when nothing is found and folder loads an
 * empty list, so refusals are told apart by the error log.
 */
#include <gtest/gtest.h>

#include "platform/engine/TestEngine.h"
#include "platform/runtime/Exceptions.h"

namespace platform {
namespace {

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.Folder().WriteFile("assets/Config/tbprop.json", R"([{"Id": 1}])");
        engine.Folder().WriteFile("assets/Config/tbskill.json", "[]");
        engine.Folder().WriteFile("assets/Config/Deep/tbgem.txt", "gem");
        // Neither a text, sprite nor audio extension known to the loader; the folder test's count
        // would be five if it were picked up.
        engine.Folder().WriteFile("assets/Config/readme.md", "not an asset");
        engine.Folder().WriteFile("assets/Icons/Skill/fire.png", "png");
        engine.Folder().WriteFile("assets/Audio/BGM/Lobby_Bgm.ogg", "ogg");
        // A real file next to the assets folder, so a path that climbs out has something to find.
        // Without it a null result would prove little.
        engine.Folder().WriteFile("secret.json", "outside");
    }

    TestEngine engine;
};

TEST_F(ResourcesTest, TextAssetsByPathWithoutExtensionAreCached) {
    auto prop = engine->Assets().LoadText("Config/tbprop");
    ASSERT_NE(prop, nullptr);
    EXPECT_EQ(prop->name, "tbprop");
    EXPECT_EQ(prop->text, R"([{"Id": 1}])");
    // Compares pointers: the second load returns the same object, not an equal one.
    EXPECT_EQ(engine->Assets().LoadText("Config/tbprop"), prop);
    EXPECT_EQ(engine->Assets().LoadText("Config/missing"), nullptr);
    EXPECT_NE(engine->Assets().LoadAudioClip("Audio/BGM/Lobby_Bgm"), nullptr);
    EXPECT_EQ(engine->Assets().LoadSprite("Icons/Skill/fire")->name, "fire");
}

TEST_F(ResourcesTest, LoadAllByFolderIncludesSubfoldersInPathOrder) {
    engine->Assets().AddText("Config/tbattr", "attr");
    auto all = engine->Assets().LoadAllText("Config");
    // Three files plus the text added in memory. "Deep" sorts ahead of the "tb" names because
    // capitals come before small letters.
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0]->path, "Config/Deep/tbgem");
    EXPECT_EQ(all[1]->path, "Config/tbattr");
    EXPECT_EQ(all[2]->path, "Config/tbprop");
    EXPECT_EQ(all[3]->path, "Config/tbskill");
    EXPECT_EQ(engine->Assets().LoadAllSprites("Icons").size(), 1u);
    EXPECT_TRUE(engine->Assets().LoadAllText("Nothing").empty());
}

TEST_F(ResourcesTest, InMemoryObjectsLoadByFolderAndExactTypeInPathOrder) {
    struct Role {
        int id;
    };
    struct Monster {
        int id;
    };
    auto& assets = engine->Assets();
    assets.AddObject("Data/Role/b", std::make_shared<Role>(Role{2}));
    assets.AddObject("Data/Role/a", std::make_shared<Role>(Role{1}));
    assets.AddObject("Data/Roles/c", std::make_shared<Role>(Role{3}));  // another folder, same prefix
    assets.AddObject("Data/Role/m", std::make_shared<Monster>(Monster{9}));
    auto roles = assets.LoadAllObjects<Role>("Data/Role/");
    // Roles/c is in another folder and Role/m has another type, which leaves a and b, sorted by
    // path although b was added first.
    ASSERT_EQ(roles.size(), 2u);
    EXPECT_EQ(roles[0]->id, 1);
    EXPECT_EQ(roles[1]->id, 2);
    roles[0]->id = 10;  // shared: the next load sees the change
    // The folder "Data" also takes in its subfolders, and Data/Role/a is still first by path.
    EXPECT_EQ(assets.LoadAllObjects<Role>("Data")[0]->id, 10);
    EXPECT_EQ(assets.LoadAllObjects<Role>("").size(), 3u);
    EXPECT_EQ(assets.LoadAllObjects<Monster>("Data/Role").size(), 1u);
    // A folder matches by whole path segments, so the partial name "Ro" finds nothing.
    EXPECT_TRUE(assets.LoadAllObjects<Role>("Data/Ro").empty());
}

TEST_F(ResourcesTest, PathsThatLeaveTheResourceFolderAreRefused) {
    for (const char* path : {"../secret", "/etc/passwd", "Config/../../secret", "Config\\..\\..\\secret"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(engine->Assets().LoadText(path), nullptr);
    }
    EXPECT_TRUE(engine->Assets().LoadAllText("..").empty());
    // Four single loads and one folder load. The count matters because a file that is merely
    // missing also gives null.
    EXPECT_EQ(engine.ConsoleLines().Count(LogLevel::Error, "Refused"), 5u);
}

}  // namespace
}  // namespace platform
