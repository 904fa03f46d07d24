#pragma once

#include "platform/runtime/DateTime.h"

namespace game {

// Base of the ad helpers through which the ad manager plays rewarded videos. Main thread only.
class BaseAdHelper {
public:
    virtual ~BaseAdHelper() = default;

    // When the current ad was asked for (wall clock).
    platform::DateTime startTime;

    virtual void InitAd() { RequestPermission(); }
    virtual void RequestPermission() {}
    // Nothing calls it.
    virtual void LoadAd() {}
    virtual void PlayAd() { startTime = platform::DateTime::Now(); }
};

}  // namespace game
