/*
 * Fills the cells of the level map and handles clicks on their battle buttons. Each `SetData`
 * reads the player's progress from `Global`, writes it into the widgets and replaces the button's
 * listener, so a cell can be filled again at will. A main-line click hands the level to `UI_Map`,
 * while a dungeon click creates and starts the `EverydayLevel` itself. A widget that is not there
 * is skipped, and without a signed-in player the progress and the entries count as 0.
 */
#include "game/windows/LevelItemViews.h"

#include <string>

#include <fmt/format.h>

#include "game/data/records/UserinfoData.h"
#include "game/shell/Global.h"
#include "game/shell/PopMessageMananger.h"
#include "game/shell/RoleManager.h"
#include "game/shell/UIComponent.h"
#include "game/shell/levels/EverydayLevel.h"
#include "game/windows/UI_Map.h"
#include "platform/engine/Console.h"
#include "platform/engine/SceneObject.h"

namespace game {

namespace {

constexpr platform::Color kGreen{0, 1, 0, 1};
constexpr platform::Color kRed{1, 0, 0, 1};
constexpr platform::Color kWhite{1, 1, 1, 1};

// The player's stored level id, the border between open and locked levels: with 5 stored, level 4
// shows as cleared, 5 is open but not cleared, and 6 is locked. Without level data it is 0.
int32_t ClearedUpTo() {
    const auto& player = Global::player();
    return player != nullptr && player->level_data != nullptr ? player->level_data->Level_id() : 0;
}

template <class W>
W* Find(const platform::SceneObject& root, const std::string& path) {
    platform::SceneObject* object = root.FindChild(path);
    return object != nullptr ? object->GetComponent<W>() : nullptr;
}

}  // namespace

void NormalLevelItemView::FindWidgets() {
    const platform::SceneObject& root = GetSceneObject();
    Name_Tmp = Find<platform::ui::Text>(root, "Name_Tmp");
    ReqLevel_Tmp = Find<platform::ui::Text>(root, "ReqLevel_Tmp");
    isPass_Tmp = Find<platform::ui::Text>(root, "isPass_Tmp");
    Battle_Btn = Find<platform::ui::Button>(root, "Battle_Btn");
    // The cell may be filled before, so the old handles go first; otherwise the lists would grow
    // by four with each fill and index i would no longer mean slot i.
    MonsLevelList.clear();
    MonsIconList.clear();
    for (size_t i = 0; i < kMonsterSlots; ++i) {
        const std::string slot = "Monsters/Mons" + std::to_string(i);
        // A slot without the widget still adds an empty handle, which keeps both lists at
        // `kMonsterSlots` entries and in step with the slot numbers.
        MonsLevelList.emplace_back(Find<platform::ui::Text>(root, slot + "/Level"));
        MonsIconList.emplace_back(Find<platform::ui::Image>(root, slot + "/Icon"));
    }
}

// `config` must not be null: its fields are read without a check, here and again on a click.
void NormalLevelItemView::SetData(std::shared_ptr<const cfg::Level> config) {
    FindWidgets();
    levelConfig = std::move(config);
    if (Name_Tmp) Name_Tmp->text = levelConfig->Name();
    const bool cleared = levelConfig->ID() < ClearedUpTo();
    if (isPass_Tmp) {
        isPass_Tmp->text = cleared ? "已通关" : "未通关";
        isPass_Tmp->color = cleared ? kGreen : kRed;
    }
    // A slot is the parent of its icon and its level text. Hiding the slots first clears what an
    // earlier level with more monsters left behind; the loop below shows the ones this level uses.
    for (const auto& icon : MonsIconList)
        if (icon) icon->GetSceneObject().Parent()->SetActive(false);
    int32_t power = 0;
    const auto& monsters = levelConfig->Monsters();
    const auto& assets = RoleManager::I()->allMonster;
    // Monsters past the fourth are neither shown nor counted in the power.
    for (size_t i = 0; i < monsters.size() && i < kMonsterSlots; ++i) {
        std::shared_ptr<SrcFramework::MonsterEntityData> asset;
        // The scan does not stop at a match, so with a duplicate `EntityId` the last asset wins.
        for (const auto& candidate : assets)
            if (candidate->EntityId == monsters[i]) asset = candidate;
        if (!asset) {
            platform::Console::LogError(
                fmt::format("关卡 {0} 的怪物 {1} 没有实体数据", levelConfig->ID(), monsters[i]));
            // The slot stays hidden and adds nothing to the power; the monsters after it keep
            // their own slot numbers.
            continue;
        }
        if (MonsLevelList[i]) {
            MonsLevelList[i]->GetSceneObject().Parent()->SetActive(true);
            MonsLevelList[i]->text = fmt::format("Lv{0}", levelConfig->MonsterLevel());
        }
        if (MonsIconList[i]) MonsIconList[i]->sprite = asset->Icon;
        power += asset->GetBattleScore(levelConfig->MonsterLevel());
    }
    if (ReqLevel_Tmp) ReqLevel_Tmp->text = std::to_string(power);
    if (Battle_Btn) {
        // Without this, a refilled cell would run one handler per fill on a single click.
        Battle_Btn->onClick.RemoveAllListeners();
        // The listener holds a handle, not `this`, so a click that arrives after the cell is gone
        // does nothing.
        platform::Handle<NormalLevelItemView> self(this);
        Battle_Btn->onClick.AddListener([self] {
            if (NormalLevelItemView* cell = self.Get()) cell->StartGameClick();
        });
    }
}

void NormalLevelItemView::StartGameClick() {
    if (ClearedUpTo() < levelConfig->ID()) {
        PopMessageMananger::I()->ShowTextMsg("请先通关前面的关卡!");
        return;
    }
    if (auto* map = SrcFramework::Runtime::Component::UIComponent::GetPanel<UI_Map>())
        map->SelectLevel(levelConfig);
}

int32_t EverydayLevelItemView::Difficulty() {
    const auto& player = Global::player();
    // Integer division: levels 0 to 9 give 1, 10 gives 2 and 25 gives 3. Without a player the
    // level counts as 0, so the result is 1.
    return static_cast<int32_t>((player != nullptr ? player->Level() : 0) / kLevelsPerDifficulty + 1);
}

int32_t EverydayLevelItemView::EntriesLeft(int32_t index) {
    const auto& player = Global::player();
    if (player == nullptr || player->dungeons == nullptr) return 0;
    if (index == 0) return player->dungeons->Coin_count();
    if (index == 1) return player->dungeons->Material_count();
    return 0;
}

void EverydayLevelItemView::SetData() {
    const int32_t difficulty = Difficulty();
    if (Difficult_Tmp) Difficult_Tmp->text = fmt::format("难度:{0}", difficulty);
    const int32_t left = EntriesLeft(index);
    if (LimitTime_Tmp) {
        LimitTime_Tmp->text = fmt::format("{0}/2", left);
        LimitTime_Tmp->color = left > 0 ? kRed : kWhite;
    }
    if (!Battle_Btn) return;
    Battle_Btn->onClick.RemoveAllListeners();
    platform::Handle<EverydayLevelItemView> self(this);
    // `left` and `difficulty` are captured by value, so a click judges by the numbers of the last
    // fill, the same ones the cell shows.
    Battle_Btn->onClick.AddListener([self, left, difficulty] {
        EverydayLevelItemView* cell = self.Get();
        if (cell == nullptr) return;
        if (left <= 0) {
            PopMessageMananger::I()->ShowTextMsg("今日进入次数为0!");
            return;
        }
        cell->SetData();
        EverydayLevel::Create(cell->index, difficulty)->Start();
    });
}

}  // namespace game
