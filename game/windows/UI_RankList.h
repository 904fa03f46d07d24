#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "game/data/records/DisplayRecords.h"
#include "game/shell/UIBase.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"
#include "platform/tasks/Task.h"

namespace game {

// The rank list: three rankings (main-line level, equipment score, tower tier), each asked once with
// request 312 when the window is created and kept until it is destroyed. Rows are numbered from 1 in
// the order the server's map lists them; an equipment row opens its piece in the equipment popup's
// view-only mode. Nicknames are other players' text and show as typed, never as markup. Main thread
// only.
class UI_RankList final : public SrcFramework::UI::UIBase {
public:
    static constexpr std::string_view kFullTypeName = "UI_RankList";

    // Each row template has "序号_Text" and "名字_Text"; level rows "等级_Text", tower rows "层数_Text",
    // equipment rows "武器/武器图标" (image), "武器/武器名字_Text", "评分_Text" and a button on the row.
    platform::Handle<platform::SceneObject> levelRankListOri, levelRankItem;
    platform::Handle<platform::SceneObject> equipRankListOri, equipRankItem;
    platform::Handle<platform::SceneObject> undergroundRankListOri, undergroundRankItem;

    // The request kinds of 312.
    static constexpr int32_t kLevelKind = 0;
    static constexpr int32_t kEquipKind = 1;
    static constexpr int32_t kUndergroundKind = 2;

    void OnInit() override;
    platform::Task<> GetLevelRank();
    platform::Task<> GetEquipRank();
    platform::Task<> GetUnderGroundRank();

    void ShowLevelRank(const LevelRankMap& rank);
    void ShowEquipRank(const EquipRankMap& rank);
    void ShowUnderGroundRank(const UnderGroundRankMap& rank);

private:
    // One row per entry of `rank`, with `label` showing `value` of the entry.
    template <class Map, class Value>
    void ShowRows(const Map& rank, const platform::Handle<platform::SceneObject>& parent,
                  const platform::Handle<platform::SceneObject>& item, std::string_view label, Value value);
    // A new row of `item` under `parent`, numbered `position` and named `nick`; null without a template.
    platform::SceneObject* AddRow(const platform::Handle<platform::SceneObject>& parent,
                                  const platform::Handle<platform::SceneObject>& item, int32_t position,
                                  const std::string& nick);
    static void SetText(platform::SceneObject& row, std::string_view path, std::string text);
};

template <class Map, class Value>
void UI_RankList::ShowRows(const Map& rank, const platform::Handle<platform::SceneObject>& parent,
                           const platform::Handle<platform::SceneObject>& item, std::string_view label,
                           Value value) {
    int32_t position = 0;
    for (const auto& entry : rank) {
        ++position;
        if (entry.Value == nullptr) continue;
        if (platform::SceneObject* row = AddRow(parent, item, position, entry.Value->NickName))
            SetText(*row, label, std::to_string(value(*entry.Value)));
    }
}

}  // namespace game
