#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game/data/records/UserinfoData.h"
#include "tools/fixture_server/WorldLoader.h"

namespace fixture {

// The fixture's world: the accounts by open id, each with the player's record graph, and what the
// server remembers of a player beyond its records (the rewards that allow level progress). Every
// operation takes the world's lock, so request handlers on any receive thread may use it; records
// leave it only as copies made through the object encoding, so what a client is sent is never
// changed under the send job.
class FixtureWorld {
public:
    // Progress the column changes of a player may claim: set by the level rewards the server granted.
    struct Progress {
        // The main-line level id last rewarded (289); 0 when none this session.
        int32_t rewardedLevel = 0;
        // Whether that reward still allows one step of Level_id and of Battlelevel.
        bool levelStepOpen = false;
        bool offlineStepOpen = false;
        // The highest boss row id rewarded (290); 0 when none.
        int32_t rewardedBoss = 0;
        // The shop's day (ShopHandlers.cpp): the row ids of the day's goods, whether each was bought,
        // and the local date they were drawn for (ticks; 0 before the first draw).
        std::vector<int32_t> dayGoods;
        std::vector<bool> dayBought;
        int64_t dayGoodsDate = 0;
        // The gift codes this player has exchanged (307); each counts once per player.
        std::set<std::string> usedGiftCodes;
    };

    FixtureWorld();
    explicit FixtureWorld(SeededAccounts accounts);
    FixtureWorld(const FixtureWorld&) = delete;
    FixtureWorld& operator=(const FixtureWorld&) = delete;

    // The account of an open id, registered as a new player (next free uid, no nickname, no roles,
    // every one-row record present) when the world has none: a real server signs new store accounts
    // up on their first login. Returns the player's uid.
    int32_t SignIn(const std::string& openid);
    bool Has(const std::string& openid) const;
    std::vector<std::string> OpenIds() const;
    // The open id of a uid; empty when none.
    std::string OpenIdOf(int32_t uid) const;

    // A copy of the player's graph in the encoding's form; null for an unknown open id.
    std::shared_ptr<Ashgrove::UserinfoData> Snapshot(const std::string& openid) const;
    // Runs `change` on the held graph and progress under the lock; false (nothing run) for an unknown
    // open id. Whatever it returns of the records must be copied (Copy) before it leaves.
    bool Change(const std::string& openid,
                const std::function<void(Ashgrove::UserinfoData&, Progress&)>& change);
    // A fresh id for a new bag item or record row (above every id in the world).
    int32_t NextRowId();

    // A copy of a record through the object encoding.
    template <class Record>
    static std::shared_ptr<Record> Copy(const std::shared_ptr<Record>& record);

private:
    static void RegisterTypes();
    struct Account {
        std::shared_ptr<Ashgrove::UserinfoData> player;
        Progress progress;
    };
    Account* Find(const std::string& openid);
    const Account* Find(const std::string& openid) const;

    // Recursive: a change may take a fresh row id.
    mutable std::recursive_mutex mutex_;
    std::vector<std::pair<std::string, Account>> accounts_;
    int32_t nextUid_ = 10001;
    int32_t nextRowId_ = 1;
};

}  // namespace fixture

#include "framework/serialization/CloneHelper.h"

namespace fixture {

template <class Record>
std::shared_ptr<Record> FixtureWorld::Copy(const std::shared_ptr<Record>& record) {
    if (!record) return nullptr;
    return Net::CloneHelper::Instance<std::shared_ptr<Record>>(platform::Boxed::From(record));
}

}  // namespace fixture
