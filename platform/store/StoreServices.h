#pragma once

#include <memory>
#include <optional>

#include "platform/store/AdService.h"
#include "platform/store/RealNameCheck.h"
#include "platform/store/StoreAccount.h"
#include "platform/store/StoreSettings.h"

namespace platform {
class Engine;
}

namespace platform::store {

// Where the game finds the store's account, real-name and notice-board services and the ad service.
// One per engine (StoreServices::Of). Until a test or the application installs its own, the scripted
// stand-ins serve with their default answers (login succeeds, ads load and show), made on first use.
// Main thread only.
class StoreServices {
public:
    explicit StoreServices(Engine& engine) : engine_(engine) {}
    StoreServices(const StoreServices&) = delete;
    StoreServices& operator=(const StoreServices&) = delete;

    static StoreServices& Of(Engine& engine);

    IStoreAccount& Account();
    IRealNameCheck& RealName();
    INoticeBoard& NoticeBoard();
    IAdService& Ads();

    // The ids, keys, endpoints, support group and server hosts the game starts the services with: read
    // on first use from the settings file (StoreSettingsPath of the persistent-data folder). A missing
    // or bad file gives one error line naming the file and the field, never a value, and empty settings.
    const StoreSettings& Settings();
    void SetSettings(StoreSettings settings) { settings_ = std::move(settings); }

    void SetAccount(std::shared_ptr<IStoreAccount> account) { account_ = std::move(account); }
    void SetRealName(std::shared_ptr<IRealNameCheck> realName) { realName_ = std::move(realName); }
    void SetNoticeBoard(std::shared_ptr<INoticeBoard> noticeBoard) { noticeBoard_ = std::move(noticeBoard); }
    void SetAds(std::shared_ptr<IAdService> ads) { ads_ = std::move(ads); }
    // One object serving all three store services (the scripted store does).
    template <class Store>
    void SetStore(const std::shared_ptr<Store>& store) {
        account_ = store;
        realName_ = store;
        noticeBoard_ = store;
    }

private:
    void MakeDefaultStore();

    Engine& engine_;
    std::shared_ptr<IStoreAccount> account_;
    std::shared_ptr<IRealNameCheck> realName_;
    std::shared_ptr<INoticeBoard> noticeBoard_;
    std::shared_ptr<IAdService> ads_;
    std::optional<StoreSettings> settings_;
};

}  // namespace platform::store
