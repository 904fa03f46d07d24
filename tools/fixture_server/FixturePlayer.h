#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "framework/server/NetPlayer.h"
#include "framework/server/NetScene.h"

namespace fixture {

// The fixture's record of one connection: the framework's player plus the account it signed in with
// by its login request (286). Until then it has none and the fixture answers nothing but that
// request. Any thread.
class FixturePlayer : public Net::Server::NetPlayer {
public:
    // The store open id of the account; empty before login.
    std::string Account() const {
        std::lock_guard lock(mutex_);
        return account_;
    }
    void SetAccount(std::string openid, int32_t uid) {
        std::lock_guard lock(mutex_);
        account_ = std::move(openid);
        uid_.store(uid);
    }
    // The player's uid (UserinfoData.uid); 0 before login.
    int32_t Uid() const { return uid_.load(); }
    // The connection is lost and not (yet) resumed: nothing can be sent to it.
    std::atomic<bool> lost{false};

private:
    mutable std::mutex mutex_;
    std::string account_;
    std::atomic<int32_t> uid_{0};
};

// The one lobby every signed-in player shares; chat goes to its players.
class FixtureScene : public Net::Server::NetScene<FixturePlayer> {
public:
    FixtureScene() { SendOperationReliable = true; }
};

}  // namespace fixture
