/*
 * Each test gets a fresh folder of small JSON files, loaded as typed data through two registered
 * kinds. The file's "kind" picks the factory, and the type asked for in the call must match what
 * that factory made. Files a to c are sound, while d to f each fail for a different reason, so
 * loading, listing and refusal are all checked on the same folder.
 */
#include <gtest/gtest.h>

#include "platform/engine/TestEngine.h"
#include "platform/runtime/Exceptions.h"

namespace platform {
namespace {

struct Card {
    std::string title;
    std::shared_ptr<const Sprite> picture;
};
struct Deck {
    int size = 0;
};

class DataAssetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.Folder().WriteFile("assets/Pictures/hero.png", "png");
        // b is written before a, so the listing A, B expected later does not follow the order of
        // writing.
        engine.Folder().WriteFile("assets/Cards/b.json",
                                  R"({"kind": "Card", "title": "B", "picture": "Pictures/hero"})");
        engine.Folder().WriteFile("assets/Cards/a.json",
                                  R"({"kind": "Card", "title": "A", "picture": "Pictures/hero"})");
        engine.Folder().WriteFile("assets/Cards/c.json", R"({"kind": "Deck", "size": 3})");
        engine.Folder().WriteFile("assets/Cards/d.json",
                                  R"({"kind": "Card", "title": "D", "picture": "Pictures/none"})");
        engine.Folder().WriteFile("assets/Cards/e.json", R"({"kind": "Poster"})");
        engine.Folder().WriteFile("assets/Cards/f.json", R"([1, 2])");
        data().RegisterKind<Card>("Card", [](const DataAssetSource& source) {
            auto card = std::make_shared<Card>();
            card->title = source.document.at("title").get<std::string>();
            // The field name passed along with the path is what lets a refusal say where it
            // failed, as in "Cards/d: picture: no sprite at ...".
            card->picture = source.SpriteAt(source.document.at("picture").get<std::string>(), "picture");
            return card;
        });
        data().RegisterKind<Deck>("Deck", [](const DataAssetSource& source) {
            return std::make_shared<Deck>(Deck{source.document.at("size").get<int>()});
        });
    }

    DataAssets& data() { return engine->Assets().Data(); }

    TestEngine engine;
};

TEST_F(DataAssetsTest, AssetsAreLoadedOnceSharedAndListedByFileNameAndType) {
    auto a = data().Load<Card>("Cards/a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->title, "A");
    EXPECT_EQ(a->picture, engine->Assets().LoadSprite("Pictures/hero"));
    EXPECT_EQ(data().Load<Card>("Cards/a"), a);
    EXPECT_EQ(data().Load<Deck>("Cards/a"), nullptr);  // another type
    // Of the six files only a and b come back: c is a Deck, and d, e and f are refused without
    // spoiling the rest of the list.
    auto cards = data().LoadAll<Card>("Cards");
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[0], a);
    EXPECT_EQ(cards[1]->title, "B");
    auto decks = data().LoadAll<Deck>("Cards");
    ASSERT_EQ(decks.size(), 1u);
    EXPECT_EQ(decks[0]->size, 3);
}

TEST_F(DataAssetsTest, RefusedFilesAreLoggedOnceWithTheirPathAndReadAsNoAsset) {
    data().LoadAll<Card>("Cards");
    data().LoadAll<Card>("Cards");
    EXPECT_EQ(data().Load<Card>("Cards/d"), nullptr);
    // d, e and f give one line each, although the folder was listed twice and d was asked for once
    // more.
    EXPECT_EQ(engine.ConsoleLines().Count(LogLevel::Error, "Data asset refused"), 3u);
    EXPECT_EQ(engine.ConsoleLines().Count(LogLevel::Error, "Cards/d: picture: no sprite at 'Pictures/none'"),
              1u);
    EXPECT_EQ(engine.ConsoleLines().Count(LogLevel::Error, "Cards/e: kind: unknown kind 'Poster'"), 1u);
    EXPECT_EQ(engine.ConsoleLines().Count(LogLevel::Error, "Cards/f: kind: the file is no JSON object"), 1u);
    EXPECT_EQ(data().Load<Card>("Cards/missing"), nullptr);
}

}  // namespace
}  // namespace platform
