/*
 * Fills the boss window's two kinds of cell from the config tables. A boss cell links its widgets
 * and button when it is created; SetData then points it at a table row, and a click hands that row
 * to the window. A reward cell links its image on each SetData and picks a sprite by the entry's
 * kind.
 */
#include "game/windows/BoosItemView.h"

#include <fmt/format.h>

#include "game/data/config/EntryText.h"
#include "game/shell/Global.h"
#include "game/windows/BossLookups.h"
#include "game/windows/TemplateParts.h"
#include "game/windows/UI_Boos.h"
#include "platform/engine/Console.h"

namespace game {

void BoosItemView::Bind() {
    BoosIcon = parts::Find<platform::ui::Image>(GetSceneObject(), "BoosIcon");
    NameText = parts::Find<platform::ui::Text>(GetSceneObject(), "NameText");
    LevelText = parts::Find<platform::ui::Text>(GetSceneObject(), "LevelText");
    SelectBtn = parts::Find<platform::ui::Button>(GetSceneObject(), "SelectBtn");
}

void BoosItemView::OnCreate() {
    Bind();
    if (SelectBtn)
        SelectBtn->onClick.AddListener([this] {
            // Row and window are read at click time, so this one listener serves the cell through
            // later SetData calls; a cell without a row ignores the click.
            if (data && ui) ui->Select(data);
        });
}

void BoosItemView::SetData(int32_t index, UI_Boos& window) {
    ui = window;
    const auto& rows = Global::tables().TBBoos.DataList();
    if (index < 0 || static_cast<size_t>(index) >= rows.size()) {
        // Clearing the row turns the click off; the widgets keep what they last showed.
        data = nullptr;
        return;
    }
    data = rows[static_cast<size_t>(index)];
    if (BoosIcon) BoosIcon->sprite = BossLookups::BossIcon(data->ID());
    if (NameText) NameText->text = data->Name();
    if (LevelText) LevelText->text = fmt::format("Lv.{0}", data->Level());
}

void BoosRewardItemView::Bind() {
    RewardIcon = GetSceneObject().GetComponent<platform::ui::Image>();
}

void BoosRewardItemView::SetData(const std::string& rewardStr) {
    Bind();
    if (!RewardIcon) return;
    // The shipped boss rows are checked on load, so every entry parses.
    const int32_t kind = cfg::EntryText::Parse(rewardStr).kind;
    if (kind >= 0 && kind <= 2) {
        const auto& icons = Global::I()->CurrencyIcons;
        // Kinds 0 to 2 index the currency icons directly; with only two icons present, kind 2
        // gives a null sprite instead of reading past the end.
        RewardIcon->sprite =
            static_cast<size_t>(kind) < icons.size() ? icons[static_cast<size_t>(kind)] : nullptr;
        return;
    }
    const auto prop = Global::tables().TBProp.GetOrDefault(kind);
    if (prop == nullptr) {
        platform::Console::LogWarning(fmt::format("The boss reward {0} names no prop row", rewardStr));
        RewardIcon->sprite = nullptr;
        return;
    }
    RewardIcon->sprite = Global::I()->PropIcon(prop->SpriteName());
}

}  // namespace game
