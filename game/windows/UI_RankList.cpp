/*
 * Fetches the three rankings and turns each reply into rows of its list. OnInit starts the
 * requests without waiting, so the lists may fill in a different order. GetRank checks a reply,
 * decodes it as the ranking's map and passes it to the matching Show method while the window
 * exists. The level and tower lists share ShowRows, whereas equipment rows need their own loop for
 * the icon, name and click. The Show methods only append rows, so a second call for a ranking
 * would repeat them.
 */
#include "game/windows/UI_RankList.h"

#include <fmt/format.h>

#include "game/shell/Global.h"
#include "game/shell/Requests.h"
#include "game/windows/EquipLook.h"
#include "game/windows/Pop_Equip.h"
#include "game/windows/TemplateParts.h"
#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace game {
namespace {

// Asks for ranking `kind` and hands its map to `show` on the live window; `timeout` is the kind's line.
template <class Map, class Show>
platform::Task<> GetRank(UI_RankList* window, int32_t kind, std::string_view timeout, Show show) {
    // The request may outlast the window, so a handle and not the raw pointer is kept across the
    // wait.
    platform::Handle<UI_RankList> self(window);
    RequestPars pars{platform::Boxed::From(kind)};
    auto reply = co_await Request(ProtoType::GetRankList, std::move(pars));
    if (!reply) {
        platform::Console::Log(timeout);
        co_return;
    }
    // The reply is tested as a code first; only a zero lets it be decoded as the map.
    if (reply->AsInt() != 0) {
        platform::Console::Log("未知错误");
        co_return;
    }
    const Map rank = reply->template As<Map>();
    if (UI_RankList* live = self.Get()) show(*live, rank);
}

// The equipment popup without actions.
constexpr int32_t kViewOnly = 2;

void OpenEquipView(const std::shared_ptr<Ashgrove::EquipData>& piece) {
    if (Pop_Equip* popup = Pop_Equip::I())
        popup->OpenPanel(kViewOnly, piece);
    else
        platform::Console::LogWarning("The scene holds no equipment popup");
}

}  // namespace

void UI_RankList::OnInit() {
    UIBase::OnInit();
    GetLevelRank().Forget();
    GetEquipRank().Forget();
    GetUnderGroundRank().Forget();
}

// The lambda captures nothing, because GetRank passes it the live window together with the decoded
// map.
platform::Task<> UI_RankList::GetLevelRank() {
    return GetRank<LevelRankMap>(this, kLevelKind, "GetLevelRank超时",
                                 [](UI_RankList& w, const LevelRankMap& rank) { w.ShowLevelRank(rank); });
}

platform::Task<> UI_RankList::GetEquipRank() {
    return GetRank<EquipRankMap>(this, kEquipKind, "GetEquipRank超时",
                                 [](UI_RankList& w, const EquipRankMap& rank) { w.ShowEquipRank(rank); });
}

platform::Task<> UI_RankList::GetUnderGroundRank() {
    return GetRank<UnderGroundRankMap>(
        this, kUndergroundKind, "GetUnderGroundRank超时",
        [](UI_RankList& w, const UnderGroundRankMap& rank) { w.ShowUnderGroundRank(rank); });
}

void UI_RankList::SetText(platform::SceneObject& row, std::string_view path, std::string text) {
    // A part that the row lacks is passed over without a log line.
    if (auto* label = parts::Find<platform::ui::Text>(row, path)) label->text = std::move(text);
}

platform::SceneObject* UI_RankList::AddRow(const platform::Handle<platform::SceneObject>& parent,
                                           const platform::Handle<platform::SceneObject>& item,
                                           int32_t position, const std::string& nick) {
    // A missing parent is treated like a missing template: no row is made.
    if (!parent || !item) return nullptr;
    platform::SceneObject& row = platform::Engine::Current().Instantiate(*item, parent.Get());
    // The copy is switched on here, so the template itself can stay inactive in the scene.
    row.SetActive(true);
    SetText(row, "序号_Text", std::to_string(position));
    SetText(row, "名字_Text", nick);
    return &row;
}

void UI_RankList::ShowLevelRank(const LevelRankMap& rank) {
    ShowRows(rank, levelRankListOri, levelRankItem, "等级_Text",
             [](const LevelRank& row) { return row.Level; });
}

void UI_RankList::ShowUnderGroundRank(const UnderGroundRankMap& rank) {
    ShowRows(rank, undergroundRankListOri, undergroundRankItem, "层数_Text",
             [](const UnderGroundRank& row) { return row.Tier; });
}

void UI_RankList::ShowEquipRank(const EquipRankMap& rank) {
    int32_t position = 0;
    for (const auto& entry : rank) {
        // Counted before the null check: if the second entry is null, the next row still shows 3.
        ++position;
        if (entry.Value == nullptr) continue;
        platform::SceneObject* row = AddRow(equipRankListOri, equipRankItem, position, entry.Value->NickName);
        if (row == nullptr) continue;
        const std::shared_ptr<Ashgrove::EquipData> piece = entry.Value->data;
        // Such a row stays in the list with its number and nickname, but gets no score, equipment
        // name or click.
        if (piece == nullptr) {
            platform::Console::LogWarning(
                fmt::format("The equipment rank row {0} carries no piece", position));
            continue;
        }
        SetText(*row, "评分_Text", std::to_string(piece->Score()));
        // A piece unknown to the table loses only its name and icon; the score and the click still
        // work.
        if (const auto config = Global::tables().TBEquip.GetOrDefault(piece->Equip_id())) {
            SetText(*row, "武器/武器名字_Text", config->Name());
            if (auto* image = parts::Find<platform::ui::Image>(*row, "武器/武器图标"))
                image->sprite = EquipLook::EquipIcon(piece->Equip_id());
        } else {
            platform::Console::LogWarning(
                fmt::format("The equipment rank row {0} names equipment {1}, which the table lacks", position,
                            piece->Equip_id()));
        }
        if (auto* button = row->GetComponent<platform::ui::Button>()) {
            button->onClick.RemoveAllListeners();
            // The listener shares ownership of the piece, which keeps it alive after the ranking
            // map is gone.
            button->onClick.AddListener([piece] { OpenEquipView(piece); });
        }
    }
}

}  // namespace game
