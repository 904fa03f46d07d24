/*
 * Shows the level table as a scroll grid and the rewards of the chosen level. The grid calls
 * UpdateNormalItem for the cells it needs; SelectLevel stores the chosen row and draws its reward
 * cards; the start button reads that stored row to create and start the level. The row stays
 * stored when the reward page is hidden, so hiding the page does not undo the selection.
 */
#include "game/windows/UI_Map.h"

#include <algorithm>
#include <string>

#include "game/data/config/Tables.h"
#include "game/data/records/UserinfoData.h"
#include "game/shell/Global.h"
#include "game/shell/PopMessageMananger.h"
#include "game/shell/levels/NormolLevel.h"
#include "game/windows/LevelIcons.h"
#include "game/windows/LevelItemViews.h"
#include "platform/engine/Engine.h"

namespace game {

void UI_Map::OnInit() {
    UIBase::OnInit();
    // The row count is taken once, here; later opens redraw only the cells on show.
    const auto count = static_cast<int32_t>(Global::tables().TBLevel.DataList().size());
    platform::Handle<UI_Map> self(this);
    if (normalLevelView) {
        normalLevelView->Init(
            count, [self](platform::ui::ScrollGrid& view, int32_t index, int32_t row, int32_t col) {
                UI_Map* map = self.Get();
                return map != nullptr ? map->UpdateNormalItem(view, index, row, col) : nullptr;
            });
    }
    if (StartBattleBtn)
        StartBattleBtn->onClick.AddListener([self] {
            if (UI_Map* map = self.Get()) map->OnStartBattleBtnClick();
        });
}

void UI_Map::OpenUI(std::shared_ptr<UIArgBase> arg) {
    UIBase::OpenUI(std::move(arg));
    RefreshShownLevels();
}

void UI_Map::RefreshShownLevels() {
    if (normalLevelView) normalLevelView->RefreshShownItems();
}

platform::SceneObject* UI_Map::UpdateNormalItem(platform::ui::ScrollGrid& view, int32_t index, int32_t,
                                                int32_t) {
    // Both bounds are checked before NewItem, so an index without a row takes no cell: with 20
    // rows, 19 is the last one served.
    if (index < 0) return nullptr;
    const auto& rows = Global::tables().TBLevel.DataList();
    if (static_cast<size_t>(index) >= rows.size()) return nullptr;
    platform::SceneObject& item = view.NewItem(kItemTemplate);
    if (auto* cell = item.GetComponent<NormalLevelItemView>())
        cell->SetData(rows[static_cast<size_t>(index)]);
    return &item;
}

void UI_Map::SelectLevel(std::shared_ptr<const cfg::Level> level) {
    // RefreshRewardPage works from this field, so it has to be set first.
    current_levelConfig = std::move(level);
    if (RewardPage) RewardPage->SetActive(true);
    RefreshRewardPage();
}

void UI_Map::RefreshRewardPage() {
    platform::Engine& engine = platform::Engine::Current();
    if (RewardOri)
        for (platform::SceneObject* child : RewardOri->Children()) engine.Destroy(*child);
    // The old cards are gone by now, so without a chosen level the page is left empty.
    if (!current_levelConfig) return;
    const cfg::Level& level = *current_levelConfig;
    CreateItem(TrophyType::Prop, LevelIcons::Currency(LevelIcons::kCoin), level.CoinDrop(), 0, true, false);
    // The diamonds appear only for levels from the player's Level_id on: with Level_id 5, levels 5
    // and 6 show them and level 4 does not.
    if (level.ID() >= Global::player()->level_data->Level_id())
        CreateItem(TrophyType::Prop, LevelIcons::Currency(LevelIcons::kDiamond), level.FirstDiamondDrop(), 0,
                   true, true);
    CreateItem(TrophyType::Prop, LevelIcons::Currency(LevelIcons::kExpball), level.ExpballDrop(), 0, true,
               false);
    // Equipment lists its sources as strings, so the id is compared as whole text: level 12
    // matches "12" but not "112".
    const std::string id = std::to_string(level.ID());
    for (const auto& equip : Global::tables().TBEquip.DataList()) {
        const auto& sources = equip->Source();
        if (std::find(sources.begin(), sources.end(), id) == sources.end()) continue;
        CreateItem(TrophyType::Equip, LevelIcons::Equip(equip->SpriteName()), 0, equip->Level(), false,
                   false);
    }
}

void UI_Map::CreateItem(TrophyType type, std::shared_ptr<const platform::Sprite> icon, int32_t Num,
                        int32_t Level, bool isSureDrop, bool isFirstPass) {
    platform::SceneObject& card = platform::Engine::Current().Instantiate(prefab, RewardOri.Get());
    if (auto* item = card.GetComponent<TrophyItem>())
        item->SetData(type, std::move(icon), Num, Level, isSureDrop, isFirstPass);
}

void UI_Map::OnStartBattleBtnClick() {
    if (current_levelConfig) {
        NormolLevel::Create(current_levelConfig)->Start();
    } else {
        PopMessageMananger::I()->ShowDialog("请先选择关卡！", "");
    }
    // Hides the page on both branches, after a start as well as after the message.
    if (RewardPage) RewardPage->SetActive(false);
}

void UI_Map::OnDisable() {
    UIBase::OnDisable();
    if (RewardPage) RewardPage->SetActive(false);
}

}  // namespace game
