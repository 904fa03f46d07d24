/*
 * Keeps the accounts in memory and serializes access to them with one recursive mutex. Seeded
 * accounts enter through the constructor and new ones through SignIn; both leave the uid and row
 * id counters above what is in use. Handlers then edit the held graph in place through Change,
 * while Snapshot gives out a separate copy.
 */
#include "tools/fixture_server/FixtureWorld.h"

#include <algorithm>

#include "framework/client/core/ShareTypes.h"
#include "game/data/records/RecordTypes.h"
#include "game/data/records/Records.h"
#include "platform/runtime/DateTime.h"

namespace fixture {

using Ashgrove::UserinfoData;

namespace {

// The largest row id of the graph (bag and worn items, props, roles, tasks).
int32_t LargestRowId(const UserinfoData& player) {
    // Starting at 0 makes a graph without rows yield 1 as the next id. Worn slots can be empty,
    // hence the null test there.
    int32_t largest = 0;
    for (const auto& pair : player.equips_data_inbag) largest = std::max(largest, pair.Value->Id());
    for (const auto& pair : player.equips_data_role_wear)
        for (const auto& item : pair.Value)
            if (item) largest = std::max(largest, item->Id());
    for (const auto& pair : player.props_data) largest = std::max(largest, pair.Value->Id());
    for (const auto& pair : player.roles_data) largest = std::max(largest, pair.Value->Id());
    for (const auto& pair : player.task_data) largest = std::max(largest, pair.Value->Id());
    return largest;
}

std::shared_ptr<UserinfoData> NewPlayer(const std::string& openid, int32_t uid) {
    auto player = std::make_shared<UserinfoData>();
    player->SetUid(uid);
    player->SetAccount(openid);
    player->SetLevel(1);
    player->SetRegister_time(platform::DateTime::Now());
    // The level handlers dereference level_data and dungeons without a null test, so these records
    // must exist from the start. Level_id 1 lets a new player claim the main-line reward for
    // levels 0 and 1.
    player->gift = std::make_shared<Ashgrove::GiftData>();
    player->dungeons = std::make_shared<Ashgrove::DungeonData>();
    // The daily dungeon handler refuses an entry once its count is 0 or less.
    player->dungeons->SetCoin_count(3);
    player->dungeons->SetMaterial_count(3);
    player->level_data = std::make_shared<Ashgrove::LevelData>();
    player->level_data->SetLevel_id(1);
    player->offline_data = std::make_shared<Ashgrove::OfflineData>();
    player->offline_data->SetBattlelevel(1);
    player->underground_data = std::make_shared<Ashgrove::UndergroundData>();
    player->state_data = std::make_shared<Ashgrove::StateData>();
    player->gift->SetUid(uid);
    player->dungeons->SetUid(uid);
    player->level_data->SetUid(uid);
    player->offline_data->SetUid(uid);
    player->underground_data->SetUid(uid);
    player->state_data->SetUser_id(uid);
    return player;
}

}  // namespace

FixtureWorld::FixtureWorld() {
    RegisterTypes();
}

void FixtureWorld::RegisterTypes() {
    // Copies go through the object encoding, which resolves the records and the shared model by name.
    Net::Share::RegisterShareTypes();
    Ashgrove::RegisterRecordTypes();
}

FixtureWorld::FixtureWorld(SeededAccounts accounts) {
    RegisterTypes();
    for (auto& [openid, player] : accounts) {
        // The counters only rise: a seeded uid of 10005 makes the next one 10006, while 500 leaves
        // it at 10001. Both reads must come before the player is moved into the account.
        nextUid_ = std::max(nextUid_, player->Uid() + 1);
        nextRowId_ = std::max(nextRowId_, LargestRowId(*player) + 1);
        accounts_.push_back({openid, Account{std::move(player), {}}});
    }
}

// Callers hold the mutex. The pointer goes into the vector, so it is good only until an account is
// added.
FixtureWorld::Account* FixtureWorld::Find(const std::string& openid) {
    for (auto& [id, account] : accounts_)
        if (id == openid) return &account;
    return nullptr;
}

const FixtureWorld::Account* FixtureWorld::Find(const std::string& openid) const {
    return const_cast<FixtureWorld*>(this)->Find(openid);
}

int32_t FixtureWorld::SignIn(const std::string& openid) {
    // One lock spans the lookup and the insertion, so two simultaneous first logins of an open id
    // create one account.
    std::lock_guard lock(mutex_);
    if (const Account* account = Find(openid)) return account->player->Uid();
    const int32_t uid = nextUid_++;
    accounts_.push_back({openid, Account{NewPlayer(openid, uid), {}}});
    return uid;
}

bool FixtureWorld::Has(const std::string& openid) const {
    std::lock_guard lock(mutex_);
    return Find(openid) != nullptr;
}

std::vector<std::string> FixtureWorld::OpenIds() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> ids;
    for (const auto& [id, account] : accounts_) ids.push_back(id);
    return ids;
}

std::string FixtureWorld::OpenIdOf(int32_t uid) const {
    std::lock_guard lock(mutex_);
    for (const auto& [id, account] : accounts_)
        if (account.player->Uid() == uid) return id;
    return {};
}

std::shared_ptr<UserinfoData> FixtureWorld::Snapshot(const std::string& openid) const {
    std::lock_guard lock(mutex_);
    const Account* account = Find(openid);
    // The copy is made while the lock is held, so no Change can alter the graph halfway through
    // it.
    return account ? Copy(account->player) : nullptr;
}

bool FixtureWorld::Change(const std::string& openid,
                          const std::function<void(UserinfoData&, Progress&)>& change) {
    std::lock_guard lock(mutex_);
    Account* account = Find(openid);
    if (!account) return false;
    // The callback may call NextRowId because the mutex is recursive. It must not sign in a new
    // account: growing the vector can move the entries and leave the progress reference dangling.
    change(*account->player, account->progress);
    return true;
}

int32_t FixtureWorld::NextRowId() {
    std::lock_guard lock(mutex_);
    // An id is used up once handed out, even if the caller then adds no row.
    return nextRowId_++;
}

}  // namespace fixture
