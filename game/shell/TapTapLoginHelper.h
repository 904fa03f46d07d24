#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/store/StoreAccount.h"
#include "platform/tasks/Task.h"

namespace game {

// The store sign-in beside the login window, over the store's services (StoreServices): when it
// starts it sets up the real-name and play-time check, then the account service with the notice board,
// and opens the notice board. The real-name answers 500 and 1050 let the player in (isAnti of the login
// window, with their toasts). The ids and keys go to the services only; the profile line of a sign-in
// names the player and no open id, token or avatar address. Main thread only.
class TapTapLoginHelper final : public platform::Component {
public:
    static constexpr std::string_view kFullTypeName = "TapTapLoginHelper";

    void InitAntiAddiction();
    void InitTapTapLogin();
    void OpenBillborad();
    // Signs in at the store (when nobody is) and fetches the profile; nothing on failure, with the
    // store's code and message logged. A profile starts the real-name check for its open id.
    platform::Task<std::optional<platform::store::StoreProfile>> LoginAsync();
    void Logout();

    // What the sign-in line shows of a profile: its name only.
    static std::string RedactedProfile(const platform::store::StoreProfile& profile);

protected:
    void OnStart() override;
};

}  // namespace game
