/*
 * Shows one stack of props and lets the player use or sell part of it. The slider's listener keeps
 * useCount, which feeds the count and price labels and is read when a button is pressed. Both
 * actions test the stack first and then send a request from a static coroutine; the record shrinks
 * after a reply of 0. Using hides the popup as soon as the request has started, selling when the
 * reply has come.
 */
#include "game/windows/PopProp.h"

#include <fmt/format.h>

#include "game/shell/Global.h"
#include "game/shell/PopMessageMananger.h"
#include "game/shell/Requests.h"
#include "platform/engine/Console.h"
#include "platform/runtime/FloatToInt.h"

namespace game {
namespace {

constexpr std::string_view kTimeout = "超时";

void Toast(const std::string& text) {
    PopMessageMananger::I()->ShowTextMsg(text);
}

void HidePopup() {
    // Goes through the singleton because the static sale coroutine has no `this`.
    Net::Component::SingleCase<PopProp>::Hide(true);
}

RequestPars PropAndCount(int32_t propID, int32_t count) {
    return RequestPars{platform::Boxed::From(propID), platform::Boxed::From(count)};
}

}  // namespace

void PopProp::OnCreate() {
    SingleCase<PopProp>::OnCreate();
    if (platform::ui::Slider* bar = CountBar.Get()) {
        bar->onValueChanged.AddListener([this](float value) {
            useCount = platform::FloatToIntSaturating<int32_t>(value);
            ShowCount();
        });
    }
}

void PopProp::OnDisable() {
    if (SellBtn) SellBtn->onClick.RemoveAllListeners();
    if (UseBtn) {
        UseBtn->onClick.RemoveAllListeners();
        // Show only ever turns this button on, so it must be off beforehand for a prop that cannot
        // be used.
        UseBtn->GetSceneObject().SetActive(false);
    }
}

void PopProp::ShowCount() {
    if (CountTmp) CountTmp->text = fmt::format("数量:{0}", useCount);
    // The price is for the whole count: 5 props at 12 each show 60.
    if (PriceTmp && propConfig != nullptr)
        PriceTmp->text = fmt::format("{0}", propConfig->SellPrice() * useCount);
}

void PopProp::Show(const std::shared_ptr<Ashgrove::PropData>& propData) {
    if (propData == nullptr) return;
    // Looked up before the popup is shown, so an unknown prop does not open it or disturb the one
    // on display.
    const auto row = Global::tables().TBProp.GetOrDefault(propData->Pid());
    if (row == nullptr) {
        platform::Console::LogError(
            fmt::format("The prop popup has no table row for prop {0}", propData->Pid()));
        return;
    }
    SingleCase<PopProp>::Show();
    // Showing it again while it is open starts afresh: one press sends one request.
    OnDisable();
    // Set before the slider moves, because the slider's listener redraws the price from
    // propConfig.
    propConfig = row;
    useCount = 1;
    if (platform::ui::Slider* bar = CountBar.Get()) {
        // The slider's range is the stack; its listener follows the value to 1.
        bar->SetMinValue(1);
        // The lower bound of 1 keeps the maximum from falling below the minimum when a stack
        // counts 0.
        bar->SetMaxValue(static_cast<float>(std::max(propData->Count(), 1)));
        bar->SetValue(1);
    }
    if (NameTmp) NameTmp->text = row->Name();
    if (DescTmp) DescTmp->text = row->Des();
    ShowCount();
    if (UseTmp) {
        // The later tests override this caption, so a fragment or a gem reads "合成" whether or not
        // it can be batched.
        UseTmp->text = row->CanBatch() ? "使用" : "使用1个";
        if (IsFragment(row->Id())) UseTmp->text = "合成";
        if (row->Type() == kGemType) UseTmp->text = "合成";
    }
    if (PropIcon) PropIcon->sprite = Global::I()->PropIcon(row->SpriteName());
    const int32_t pid = propData->Pid();
    if (row->CanUse() && UseBtn) {
        UseBtn->GetSceneObject().SetActive(true);
        const bool batch = row->CanBatch();
        // useCount is read at the press, so it follows the slider; a prop without batch use sends
        // 1.
        UseBtn->onClick.AddListener([this, pid, batch] { UseProp(pid, batch ? useCount : 1); });
    }
    if (SellBtn) SellBtn->onClick.AddListener([this, pid] { SellProp(pid, useCount); });
}

bool PopProp::isPropEnough(int32_t propID, int32_t count) {
    // A missing player or stack counts as not enough, even for a count of 0.
    const auto& player = Global::player();
    const auto stack = player != nullptr ? player->props_data.GetValueOrDefault(propID) : nullptr;
    if (stack != nullptr && stack->Count() >= count) return true;
    Toast("道具数量不足!");
    return false;
}

void PopProp::UseProp(int32_t propID, int32_t count) {
    if (!isPropEnough(propID, count)) return;
    const auto& player = Global::player();
    if (IsFragment(propID)) {
        // The test above has passed, so the player and this stack are known to exist.
        if (player->props_data[propID]->Count() < kFragmentsPerRole) {
            Toast("角色碎片不足80个!");
            HidePopup();
            return;
        }
        // Fragment and role share one id, so the prop id can be looked up among the roles.
        if (player->roles_data.ContainsKey(propID)) {
            Toast("角色已拥有, 合成失败!");
            HidePopup();
            return;
        }
        // Replaces the slider's count. With 100 fragments and the slider at 5, the first test asks
        // for 5, the second for 80, and 80 are sent and later removed.
        count = kFragmentsPerRole;
    } else if (const auto row = Global::tables().TBProp.GetOrDefault(propID);
               row != nullptr && row->Type() == kGemType) {
        count = kGemsPerUse;
    }
    ReqUseProp(propID, count);
    HidePopup();
}

void PopProp::ReqUseProp(int32_t propID, int32_t count, bool /*isRole*/) {
    SendUse(propID, count).Forget();
}

platform::Task<> PopProp::SendUse(int32_t propID, int32_t count) {
    RequestPars pars = PropAndCount(propID, count);
    auto reply = co_await Request(ProtoType::UseProp, std::move(pars));
    if (!reply) {
        platform::Console::LogError(kTimeout);
        co_return;
    }
    const int32_t code = reply->AsInt();
    switch (code) {
        case 0:
            // The player is fetched again after the wait and may be null by now. The removed count
            // is the one that was sent.
            if (const auto& player = Global::player()) player->RemoveProp(propID, count);
            Toast("道具使用成功!");
            break;
        case -3:
            Toast("没有这个角色!");
            break;
        case -2:
            Toast("道具数量不足!");
            break;
        case -1:
            Toast("没有这个道具!");
            break;
        default:
            Toast("使用道具:发生未知错误!");
            break;
    }
}

void PopProp::SellProp(int32_t propID, int32_t count) {
    SendSale(propID, count).Forget();
}

platform::Task<> PopProp::SendSale(int32_t propID, int32_t count) {
    // Too small a stack, like a timeout below, ends the sale with the popup still open; a reply of
    // either kind hides it.
    if (!isPropEnough(propID, count)) co_return;
    RequestPars pars = PropAndCount(propID, count);
    auto reply = co_await Request(ProtoType::SellProp, std::move(pars));
    if (!reply) {
        platform::Console::Log(kTimeout);
        co_return;
    }
    if (reply->AsInt() == 0) {
        Toast("出售成功");
        if (const auto& player = Global::player()) player->RemoveProp(propID, count);
    } else {
        Toast("出售失败");
    }
    HidePopup();
}

}  // namespace game
