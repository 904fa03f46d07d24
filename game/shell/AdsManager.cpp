/*
 * Decides whether a request for an ad grants the reward at once, is refused with a message, or
 * goes to the ad helper and starts the cooldown that sets CanShow again.
 */
#include "game/shell/AdsManager.h"

#include "game/shell/PopMessageMananger.h"
#include "game/shell/TapAdHelper.h"
#include "platform/engine/Handle.h"
#include "platform/tasks/FrameAwaiters.h"

namespace game {

void AdsManager::OnCreate() {
    platform::Handle<AdsManager> self(this);
    // The callback holds a handle instead of this, so a reward arriving after the manager is
    // destroyed does nothing.
    m_AdHelper = std::make_shared<TapAdHelper>(GetEngine(), [self] {
        if (AdsManager* manager = self.Get(); manager != nullptr && manager->RewardCallBack)
            manager->RewardCallBack();
    });
    SrcMonoSingleton::OnCreate();
}

void AdsManager::PlayAd() {
    if (isFree) {
        if (RewardCallBack) RewardCallBack();
        return;
    }
    if (!CanShow) {
        PopMessageMananger::I()->ShowTextMsg("广告冷却中, 5s后再次尝试!");
        return;
    }
    m_AdHelper->PlayAd();
    CanShow = false;
    cooldown_ = Cooldown();
    cooldown_.BindTo(*this);
}

platform::Task<> AdsManager::Cooldown() {
    platform::Handle<AdsManager> self(this);
    co_await platform::Delay(kCooldownSeconds);
    // The manager may have been destroyed during the wait, so it is looked up again.
    if (AdsManager* manager = self.Get()) manager->CanShow = true;
}

}  // namespace game
