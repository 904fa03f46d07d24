/*
 * Drives the boss sweep from the choice of a count to the result window. Dragging the slider and
 * pressing the step buttons both end in the slider's listener, which sets `Number`; RefreshUI then
 * writes it back to the slider and the texts. Sweep checks its conditions locally, waits for the
 * server, and only on code 0 removes the tickets and materials from the record and opens UI_Win.
 * The selected boss is asked from the window each time and is not stored here.
 */
#include "game/windows/SweepView.h"

#include <fmt/format.h>

#include "game/data/config/EntryText.h"
#include "game/shell/Global.h"
#include "game/shell/Requests.h"
#include "game/shell/UIComponent.h"
#include "game/windows/BossLookups.h"
#include "game/windows/UI_Boos.h"
#include "game/windows/UI_Win.h"
#include "platform/engine/Console.h"
#include "platform/engine/SceneObject.h"
#include "platform/runtime/FloatToInt.h"

namespace game {
namespace {

using SrcFramework::Runtime::Component::UIComponent;

}  // namespace

void SweepView::OnCreate() {
    if (ConsumeSweepSlider)
        ConsumeSweepSlider->onValueChanged.AddListener([this](float value) {
            Number = platform::FloatToInt<int32_t>(value);
            RefreshUI();
        });
    if (SweepButton) SweepButton->onClick.AddListener([this] { Sweep().Forget(); });
    const auto step = [this](float by) {
        // The buttons move the slider, not `Number`, so a step takes the same path as a drag. From
        // 1, one press of the add button asks for 101.
        if (ConsumeSweepSlider) ConsumeSweepSlider->SetValue(ConsumeSweepSlider->Value() + by);
    };
    if (_add100Button) _add100Button->onClick.AddListener([step] { step(kStep); });
    if (_subtract100Button) _subtract100Button->onClick.AddListener([step] { step(-kStep); });
}

void SweepView::OnEnable() {
    const int32_t tickets = BossLookups::HeldProps(BossLookups::kSweepTicket);
    // The range first: a range that moves the old value reports it, and Number is set after that.
    if (ConsumeSweepSlider) ConsumeSweepSlider->SetMaxValue(static_cast<float>(tickets > 0 ? tickets : 0));
    Number = tickets > 0 ? 1 : 0;
    RefreshUI();
}

std::shared_ptr<const cfg::Boos> SweepView::Boss() const {
    // The window above this panel comes first; the registered panel is the fallback when no parent
    // carries one.
    UI_Boos* window = GetSceneObject().GetComponentInParent<UI_Boos>();
    if (window == nullptr) window = UIComponent::GetPanel<UI_Boos>();
    return window != nullptr ? window->current_data : nullptr;
}

void SweepView::RefreshUI() {
    const auto boss = Boss();
    // Without a notification, because the slider's listener calls RefreshUI itself and the two
    // would otherwise trigger each other.
    if (ConsumeSweepSlider) ConsumeSweepSlider->SetValueWithoutNotify(static_cast<float>(Number));
    // Without a selected boss the need reads 0.
    const int32_t need = boss ? boss->NeedSweepNum() * Number : 0;
    if (ConsumeSweepText) ConsumeSweepText->text = fmt::format("需要数量:{0}", need);
    if (ConsumeSweepNumText) ConsumeSweepNumText->text = fmt::format("{0}次", Number);
}

std::shared_ptr<UIWinArg> SweepView::SweepResult(const cfg::Boos& boss, int32_t n,
                                                 Net::System::MyDictionary<int32_t, int32_t> props) {
    auto arg = std::make_shared<UIWinArg>();
    for (const std::string& entry : boss.RewardList()) {
        // With n = 3, a coin entry of 200 gives 600 and a diamond entry of 5 gives 3 * (5 + 10) =
        // 45. The fields are assigned, not summed, so the last entry of a kind counts.
        const cfg::EntryText reward = cfg::EntryText::Parse(entry);
        switch (reward.kind) {
            case 0:
                arg->GetCoins = reward.count * n;
                break;
            case 1:
                // Ten diamonds more per sweep than the entry names: the result shows what the game has
                // always shown here.
                arg->GetDiamonds = n * (reward.count + 10);
                break;
            case 2:
                arg->GetExpballs = reward.count * n;
                break;
            default:
                break;
        }
    }
    // Props come from the server's reply, not from the reward list, whose other kinds are passed
    // over above.
    arg->Props = std::move(props);
    arg->Type = WinType::Boss;
    return arg;
}

platform::Task<> SweepView::Sweep() {
    const auto boss = Boss();
    const auto& player = Global::player();
    if (!boss || player == nullptr) co_return;
    // Copied before the wait, because the slider can move `Number` while the request runs. The
    // checks, the request, the removal and the result must all use the same count.
    const int32_t n = Number;
    const int32_t tickets = boss->NeedSweepNum() * n;
    // Subtracting the base turns the boss's ID into the ordinal that the player's progress is
    // compared with; progress equal to that ordinal already passes.
    if (player->level_data == nullptr ||
        player->level_data->Boos_id() < boss->ID() - BossLookups::kBossOrdinalBase) {
        BossLookups::Toast("通关过至少1次后才可扫荡!");
        co_return;
    }
    // With 2 tickets per sweep and n = 5 this asks for 10 tickets, and the next check for 5 of the
    // entry material.
    if (!BossLookups::Holds(BossLookups::kSweepTicket, tickets)) {
        BossLookups::Toast("扫荡卷不足!");
        co_return;
    }
    if (!BossLookups::Holds(boss->ReqMatID(), n)) {
        BossLookups::Toast(BossLookups::kNoMaterial);
        co_return;
    }
    RequestPars pars{platform::Boxed::From(boss->ID()), platform::Boxed::From(n)};
    auto reply = co_await Request(ProtoType::ReqSweep, std::move(pars));
    if (!reply) {
        platform::Console::LogError("超时");
        co_return;
    }
    const int32_t code = reply->AsInt();
    if (code == -1) {
        BossLookups::Toast("材料不足!");
        co_return;
    }
    // Any other code ends the sweep silently, with nothing removed.
    if (code != 0) co_return;
    // The same reply carries the code and the granted props; the props are read only once the code
    // is known to be 0.
    auto props = reply->As<Net::System::MyDictionary<int32_t, int32_t>>();
    BossLookups::Toast("扫荡完成!");
    // Fetched again after the wait. Without a record the removal is skipped, but the result window
    // still opens.
    const auto& record = Global::player();
    if (record != nullptr) {
        record->RemoveProp(BossLookups::kSweepTicket, tickets);
        record->RemoveProp(boss->ReqMatID(), n);
    }
    UIComponent::CloseAllUIAndOpen<UI_Win>(SweepResult(*boss, n, std::move(props)));
}

}  // namespace game
