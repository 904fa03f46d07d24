/*
 * Hands out the services and settings, creating what is absent on first use and returning a
 * reference to what the slot holds. Replacing a service later can destroy the object behind a
 * reference obtained earlier.
 */
#include "platform/store/StoreServices.h"

#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/store/ScriptedAdService.h"
#include "platform/store/ScriptedStore.h"

namespace platform::store {

StoreServices& StoreServices::Of(Engine& engine) {
    return engine.Service<StoreServices>();
}

void StoreServices::MakeDefaultStore() {
    auto store = std::make_shared<ScriptedStore>(engine_);
    // Only empty slots are filled, and they share one store: with just an account installed, the
    // first RealName() call also sets the notice board.
    if (!account_) account_ = store;
    if (!realName_) realName_ = store;
    if (!noticeBoard_) noticeBoard_ = store;
}

IStoreAccount& StoreServices::Account() {
    if (!account_) MakeDefaultStore();
    return *account_;
}

IRealNameCheck& StoreServices::RealName() {
    if (!realName_) MakeDefaultStore();
    return *realName_;
}

INoticeBoard& StoreServices::NoticeBoard() {
    if (!noticeBoard_) MakeDefaultStore();
    return *noticeBoard_;
}

IAdService& StoreServices::Ads() {
    if (!ads_) ads_ = std::make_shared<ScriptedAdService>(engine_);
    return *ads_;
}

const StoreSettings& StoreServices::Settings() {
    if (!settings_) {
        std::string error;
        settings_ = LoadStoreSettings(StoreSettingsPath(engine_.App().PersistentDataPath()), &error);
        if (!settings_) {
            Console::LogError(error);
            // Empty settings are kept after a failure, so later calls neither read the file nor
            // log the error again.
            settings_.emplace();
        }
    }
    return *settings_;
}

}  // namespace platform::store
