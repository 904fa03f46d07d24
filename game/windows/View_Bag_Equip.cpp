/*
 * Shows the bag's equipment as a filtered grid with a details pane beside it. EquipDatas is the
 * link between filter and grid: ReadEquipData fills it, and the grid's callback turns an index
 * into it into a cell. OnCreate starts the grid once, while Refilter, run by the dropdown and on
 * enabling, just renews the list and count. The details come from ShowEquipInfo and do not depend
 * on the filter.
 */
#include "game/windows/View_Bag_Equip.h"

#include <fmt/format.h>

#include "framework/base/helpers/ArrayExtend.h"
#include "game/data/constants/Configs.h"
#include "game/data/records/JsonColumns.h"
#include "game/data/records/Records.h"
#include "game/shell/Global.h"
#include "game/windows/Bag_EquipItem.h"
#include "game/windows/Bag_HoleItem.h"
#include "game/windows/EquipLook.h"
#include "platform/engine/Engine.h"

namespace game {

// Without a dropdown the tab works with filter 0.
int32_t View_Bag_Equip::FilterValue() const {
    const platform::ui::Dropdown* dropdown = equip_Dropdown.Get();
    return dropdown != nullptr ? dropdown->Value() : 0;
}

void View_Bag_Equip::ReadEquipData(int32_t index) {
    if (const auto& player = Global::player())
        EquipFilter::ReadEquipData(*player, Global::tables(), index, EquipDatas);
}

// The list is renewed before the grid redraws, because the callback reads it by index.
void View_Bag_Equip::Refilter() {
    ReadEquipData(FilterValue());
    RedrawView(static_cast<int32_t>(EquipDatas.size()));
}

void View_Bag_Equip::OnCreate() {
    if (platform::ui::Dropdown* dropdown = equip_Dropdown.Get())
        dropdown->onValueChanged.AddListener([this](int32_t) { Refilter(); });
    // Takes the first value and stops. With an empty bag currentEquipdata stays as it is, and
    // OnEnable skips the details while it is null.
    if (const auto& player = Global::player(); player != nullptr && player->equips_data_inbag.Count() != 0) {
        for (const auto& item : player->equips_data_inbag.Values()) {
            currentEquipdata = item;
            break;
        }
    }
    ReadEquipData(FilterValue());
    StartView(*this, static_cast<int32_t>(EquipDatas.size()));
}

void View_Bag_Equip::OnEnable() {
    // Drawn again on enabling, so changes made to the item while the tab was hidden become
    // visible.
    if (currentEquipdata != nullptr) ShowEquipInfo(currentEquipdata);
    Refilter();
    const auto& player = Global::player();
    // Counts the whole bag, not the filtered list: a filter that leaves 3 of 40 items still shows
    // 40.
    if (Tex_EquipNum)
        Tex_EquipNum->text = fmt::format("{0}/{1}", player != nullptr ? player->equips_data_inbag.Count() : 0,
                                         Configs::EQUIP_GRID_MAX);
}

platform::SceneObject* View_Bag_Equip::InitGridViewCallBack(platform::ui::ScrollGrid& grid, int32_t index,
                                                            int32_t /*row*/, int32_t /*column*/) {
    // An index outside the current list gets no cell.
    if (index < 0 || index >= static_cast<int32_t>(EquipDatas.size())) return nullptr;
    const auto& item = EquipDatas[static_cast<size_t>(index)];
    platform::SceneObject& cell = grid.NewItem(kCellTemplate);
    if (auto* view = cell.GetComponent<Bag_EquipItem>()) view->SetData(item, *this);
    if (auto* image = cell.GetComponent<platform::ui::Image>())
        image->color = EquipLook::QualityColor(item->Quality());
    return &cell;
}

// Dereferences holeTemplate and the new cell's Bag_HoleItem without a test, so the caller must
// have checked the handles and the template must carry that component. The copy starts inactive
// like its template and has to be switched on.
Bag_HoleItem& View_Bag_Equip::NewSocket() {
    platform::SceneObject& cell = GetEngine().Instantiate(*holeTemplate, HolesOri.Get());
    cell.SetActive(true);
    return *cell.GetComponent<Bag_HoleItem>();
}

void View_Bag_Equip::ShowEquipInfo(const std::shared_ptr<Ashgrove::EquipData>& data) {
    if (data == nullptr) return;
    const platform::Color tint = EquipLook::QualityColor(data->Quality());
    if (Img_iconFrame) Img_iconFrame->color = tint;
    if (Img_icon) Img_icon->sprite = EquipLook::EquipIcon(data->Equip_id());
    // An id without a table row leaves the name blank; quality and sockets still come from the
    // item itself.
    const auto row = Global::tables().TBEquip.GetOrDefault(data->Equip_id());
    if (Tex_Name) Tex_Name->text = row != nullptr ? row->Name() : std::string();
    if (Tex_Quality) {
        Tex_Quality->text = std::to_string(data->Quality());
        Tex_Quality->color = tint;
    }
    // Name, icon and quality are already drawn here, so missing socket handles cost just the
    // socket cells.
    if (!HolesOri || !holeTemplate) return;
    ::ArrayExtend::ClearChildObjects(*HolesOri);
    // One cell per parsed value, numbered by position. Three sockets give cells 0 to 2 and a
    // closed one with index 3; five sockets reach kMaxSockets and get no closed cell.
    const std::vector<int32_t> sockets = Ashgrove::ParseEquipSockets(data->Holes());
    for (size_t i = 0; i < sockets.size(); ++i)
        NewSocket().SetData(sockets[i], *this, static_cast<int32_t>(i));
    // The cell that opens the next socket; the index is not read by a closed socket.
    if (static_cast<int32_t>(sockets.size()) < kMaxSockets)
        NewSocket().SetData(Bag_HoleItem::kClosed, *this, static_cast<int32_t>(sockets.size()));
}

}  // namespace game
