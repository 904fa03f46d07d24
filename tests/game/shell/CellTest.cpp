/*
 * Checks the shell's small display cells: icon toasts, reward cards and reward items. The toast
 * tests go through PopMsg, which takes items from the pool manager's message pool, and step frames
 * to follow an item from fade-in to its return. The prop tests need ShippedLookups alive, because
 * ids are turned into names and icons through it. The card tests need no more than an engine and a
 * hand-built object tree.
 */
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ShellScene.h"
#include "game/data/config/Tables.h"
#include "game/data/records/UserinfoData.h"
#include "game/shell/PoolManager.h"
#include "game/shell/ShellItemHooks.h"
#include "game/shell/ui/GameLookups.h"
#include "game/shell/ui/PopMsg.h"
#include "game/shell/ui/PopMsgItem.h"
#include "game/shell/ui/RewardItemView.h"
#include "game/shell/ui/TrophyItem.h"
#include "platform/engine/SpawnedObjectPool.h"

namespace game {
namespace {

using platform::SceneObject;
using platform::Sprite;
using platform::ui::Image;
using platform::ui::Text;

// Makes a sprite without loading an image: "coin" gets the name "coin" and the path "图标/道具/coin",
// which is enough for tests that compare names.
std::shared_ptr<const Sprite> Icon(const std::string& name) {
    return std::make_shared<Sprite>(Sprite{name, "图标/道具/" + name});
}

// The shipped configuration tables and one prop icon per sprite name asked for.
class ShippedLookups final : public IGameLookups {
public:
    // Loads the tables through a callback that maps a table name to its JSON file under the assets
    // directory. A file that cannot be opened leaves the text empty, and parsing that throws, so a
    // missing table fails the test here.
    ShippedLookups()
        : tables_([](const std::string& file) {
              std::ifstream in(std::string(TESSERA_ASSETS_DIR) + "/Config/" + file + ".json");
              std::stringstream text;
              text << in.rdbuf();
              return nlohmann::json::parse(text.str());
          }) {
        // Registered in the constructor body, when the tables are already loaded, so nobody can
        // look up a half-built object.
        Set(this);
    }
    // Clears the global registration whoever holds it, so two of these must not overlap in
    // lifetime.
    ~ShippedLookups() override { Set(nullptr); }

    const cfg::Tables& Tables() const override { return tables_; }
    std::shared_ptr<const Sprite> PropIcon(std::string_view spriteName) const override {
        return Icon(std::string(spriteName));
    }

private:
    cfg::Tables tables_;
};

// The icon toast's template: a canvas group starting transparent, an icon and two labels.
void BuildToastTemplate(SceneObject& root) {
    auto& item = root.AddComponent<PopMsgItem>();
    item._group = &root.AddComponent<platform::ui::CanvasGroup>();
    // The fade starts from this alpha, so a toast is invisible until its timeline has run.
    item._group->SetAlpha(0);
    item.trans = &root.AddComponent<platform::ui::RectangleTransform>();
    auto& engine = root.GetEngine();
    item.Icon = &engine.CreateObject("Icon", &root).AddComponent<Image>();
    item.TitleText = &engine.CreateObject("Title", &root).AddComponent<Text>();
    item.MsgText = &engine.CreateObject("Msg", &root).AddComponent<Text>();
}

// PopMsg under the UI root and the pool manager's message pool of icon toasts.
struct IconToasts {
    IconToasts() {
        scene.Build(false);
        scene.SetUp();
        // The pool refers to its template by path alone, so the template is registered under that
        // same path before the pool is created.
        scene.engine->Assets().RegisterTemplate("UI/PopMsgItem", BuildToastTemplate);
        scene.engine->Objects().BuildBatch([&] {
            SceneObject& pools = scene.engine->CreateObject("PoolManager");
            PoolManager& manager = pools.AddComponent<PoolManager>();
            auto& pool =
                scene.engine->CreateObject("MsgPool", &pools).AddComponent<platform::SpawnedObjectPool>();
            pool.SetTemplatePath("UI/PopMsgItem");
            manager.msgPools = &pool;
            popMsg = &scene.engine->CreateObject("PopMsg", &scene.Layer("Top")).AddComponent<PopMsg>();
        });
    }

    // Goes through the PoolManager singleton, as opposed to a stored pointer, so the tests look at
    // the pool that the manager publishes.
    platform::SpawnedObjectPool& Pool() { return *PoolManager::I()->msgPools; }

    shell_test::ShellScene scene;
    PopMsg* popMsg = nullptr;
};

// Two toasts are requested back to back and both are out of the pool at once, with no queueing.
// The timeline then checked is: fade in until 1 s, full until 3 s, faded out at 4 s, returned to
// the pool after 4.1 s.
TEST(PopMsgTest, ToastsShowAtOnceAndRunAFreshTimelineEachTime) {
    IconToasts toasts;
    toasts.popMsg->ShowMsg(Icon("coin"), "+100", "获得金币!");
    toasts.popMsg->ShowMsg(Icon("diamond"), "+5", "获得钻石!");
    ASSERT_EQ(toasts.Pool().SpawnedCount(), 2u);
    // The items are found below PopMsg, so spawning has to place them under it and not leave them
    // under the pool.
    const std::vector<PopMsgItem*> items =
        toasts.popMsg->GetSceneObject().GetComponentsInChildren<PopMsgItem>();
    ASSERT_EQ(items.size(), 2u);
    PopMsgItem& first = *items[0];
    EXPECT_EQ(first.TitleText->text, "获得金币!");
    EXPECT_EQ(first.MsgText->text, "+100");
    EXPECT_EQ(first.Icon->sprite->name, "coin");

    // Frames of 1/16 s; the game time after n frames is n/16 s.
    auto runTo = [&](int frames) { toasts.scene.engine.RunFrames(frames, 0.0625f); };
    // The argument of runTo is the number of frames to add, not a target frame; the times noted
    // beside the calls are running totals. 1/16 s is exact in binary, so 8 + 8 + 32 + 16 + 1 + 1 =
    // 66 frames make 4.125 s without rounding drift.
    runTo(8);  // 0.5 s: fading in
    EXPECT_GT(first._group->Alpha(), 0);
    EXPECT_LT(first._group->Alpha(), 1);
    runTo(8);  // 1 s
    EXPECT_FLOAT_EQ(first._group->Alpha(), 1);
    runTo(32);  // 3 s
    EXPECT_FLOAT_EQ(first._group->Alpha(), 1);
    runTo(16);  // 4 s
    EXPECT_FLOAT_EQ(first._group->Alpha(), 0);
    runTo(1);  // 4.0625 s: still shown
    EXPECT_EQ(toasts.Pool().SpawnedCount(), 2u);
    runTo(1);  // 4.125 s, the first frame after 4.1 s: both back in the pool
    EXPECT_EQ(toasts.Pool().SpawnedCount(), 0u);
    // The finished item drops its timeline handle, so a later reuse cannot continue the old one.
    EXPECT_EQ(first.se, nullptr);

    // A reused item starts afresh from where its fade left it, with nothing of its old timeline.
    toasts.popMsg->ShowMsg(Icon("exp"), "+1", "获得经验球!");
    // Two items came back and one was taken again, which leaves one idle: the pool reuses items
    // where it could have made a third.
    ASSERT_EQ(toasts.Pool().IdleCount(), 1u);
    runTo(16);
    PopMsgItem* reused = toasts.popMsg->GetSceneObject().GetComponentInChildren<PopMsgItem>();
    ASSERT_NE(reused, nullptr);
    EXPECT_FLOAT_EQ(reused->_group->Alpha(), 1);
    EXPECT_EQ(reused->TitleText->text, "获得经验球!");
    // 16 + 48 frames make 4 s and the toast is still out; two more pass 4.1 s, the same lifetime
    // as on first use.
    runTo(48);  // 4 s after the reuse
    EXPECT_EQ(toasts.Pool().SpawnedCount(), 1u);
    runTo(2);
    EXPECT_EQ(toasts.Pool().SpawnedCount(), 0u);
}

TEST(PopMsgTest, PropGainsOfThePlayerRecordBecomeIconToasts) {
    IconToasts toasts;
    // The test passes just an id and a count to AddProp, so the name and icon seen in the toasts
    // have to come from these lookups, which must exist before the first call.
    ShippedLookups lookups;
    Ashgrove::UserinfoData::SetItemHooks(&ShellItemHooks::Instance());
    Ashgrove::UserinfoData player;
    player.AddProp(1000, 3);
    player.AddProp(1000, 2);
    // The hooks are global to the record type, so they are removed before the checks, where a
    // failed ASSERT would leave the test early.
    Ashgrove::UserinfoData::SetItemHooks(nullptr);
    const std::vector<PopMsgItem*> items =
        toasts.popMsg->GetSceneObject().GetComponentsInChildren<PopMsgItem>();
    ASSERT_EQ(items.size(), 2u);
    // The record's own titles: a new stack, then a grown one.
    EXPECT_EQ(items[0]->TitleText->text, "获得道具!");
    EXPECT_EQ(items[0]->MsgText->text, "艾琳碎片\nx3");
    EXPECT_EQ(items[1]->TitleText->text, "获得新道具!");
    EXPECT_EQ(items[1]->Icon->sprite->name, "Role_1000");
}

// A reward card with its two labels, badge (with its own label, hidden in the template) and icon.
struct Card {
    // Builds the object tree by hand and wires the cell's fields to it. The objects belong to the
    // engine, so the item pointer is good no longer than the engine is.
    explicit Card(platform::Engine& engine) {
        SceneObject& root = engine.CreateObject("TrophyItem");
        item = &root.AddComponent<TrophyItem>();
        item->LevelTmp = &engine.CreateObject("Level", &root).AddComponent<Text>();
        item->NumTmp = &engine.CreateObject("Num", &root).AddComponent<Text>();
        SceneObject& badge = engine.CreateObject("Drop", &root);
        engine.CreateObject("Text", &badge).AddComponent<Text>().text = "必掉";
        badge.SetActive(false);
        item->DropGo = badge;
        item->Icon = &engine.CreateObject("Icon", &root).AddComponent<Image>();
    }
    TrophyItem* item;
};

// Equipment shows its level and props show their count. The badge is seen for a prop with a sure
// drop; first pass changes the badge's text but does not by itself make it visible.
TEST(TrophyItemTest, ShowsTheLevelOfEquipmentAndTheCountOfProps) {
    platform::TestEngine engine;
    const struct {
        TrophyType type;
        bool sureDrop, firstPass;
        bool levelShown, countShown, badgeShown;
        const char* badgeText;
    } cases[] = {
        {TrophyType::Equip, false, false, true, false, false, "必掉"},
        {TrophyType::Prop, true, false, false, true, true, "必掉"},
        {TrophyType::Prop, true, true, false, true, true, "首通"},
        {TrophyType::Equip, false, true, true, false, false,
         "首通"},  // the label changes, the badge stays hidden
    };
    for (const auto& c : cases) {
        // The index of the case in the table, so a failure names the row.
        SCOPED_TRACE(static_cast<int>(&c - cases));
        Card card(*engine);
        TrophyItem& item = *card.item;
        item.SetData(c.type, Icon("sword"), 12, 30, c.sureDrop, c.firstPass);
        EXPECT_EQ(item.LevelTmp->GetSceneObject().ActiveSelf(), c.levelShown);
        EXPECT_EQ(item.NumTmp->GetSceneObject().ActiveSelf(), c.countShown);
        EXPECT_EQ(item.DropGo->ActiveSelf(), c.badgeShown);
        // The true argument includes inactive objects; without it the label of a hidden badge
        // would not be found.
        EXPECT_EQ(item.DropGo->GetComponentInChildren<Text>(true)->text, c.badgeText);
        // Both texts are filled in for either type, and visibility alone decides which one the
        // player sees: the count 12 and the level 30 are set even on the hidden label.
        EXPECT_EQ(item.LevelTmp->text, "Lv30");
        EXPECT_EQ(item.NumTmp->text, "12");
        EXPECT_EQ(item.Icon->sprite->name, "sword");
    }
}

TEST(RewardItemViewTest, ShowsThePropIconAndCount) {
    platform::TestEngine engine;
    ShippedLookups lookups;
    SceneObject& root = engine->CreateObject("RewardItem");
    auto& cell = root.AddComponent<RewardItemView>();
    cell.icon = &engine->CreateObject("Icon", &root).AddComponent<Image>();
    cell.number_Text = &engine->CreateObject("Num", &root).AddComponent<Text>();
    // The cell gets an id and no sprite, so it resolves id 1000 to the icon Role_1000 through the
    // lookups and puts an x before the count.
    cell.SetData(1000, 25);
    EXPECT_EQ(cell.icon->sprite->name, "Role_1000");
    EXPECT_EQ(cell.number_Text->text, "x25");
}

}  // namespace
}  // namespace game
