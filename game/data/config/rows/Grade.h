#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "game/data/config/ColumnKinds.h"
#include "game/data/config/RowBase.h"

namespace cfg {

// One costs and yields per level (a role's, the player's, a skill's or the offline battle level).
class Grade final : public RowOf<Grade> {
public:
    static constexpr const char* kKeyColumn = "ID";
    static constexpr int32_t kTypeId = 11;

    // The columns in declaration order: JSON key, field name, member.
    template <class Self, class Visit>
    static void VisitColumns(Self& self, Visit&& visit) {
        visit("ID", "ID", self.ID_);
        visit("RoleNeedExp", "RoleNeedExp", self.RoleNeedExp_);
        visit("RoleNeedCoin", "RoleNeedCoin", self.RoleNeedCoin_);
        visit("RoleNeedBreak", "RoleNeedBreak", self.RoleNeedBreak_);
        visit("RoleNeedBlueBreak", "RoleNeedBlueBreak", self.RoleNeedBlueBreak_);
        visit("SkillCoin", "SkillCoin", self.SkillCoin_);
        visit("PlayerNeedExp", "PlayerNeedExp", self.PlayerNeedExp_);
        visit("OfflineCoin", "OfflineCoin", self.OfflineCoin_);
        visit("OfflineExpball", "OfflineExpball", self.OfflineExpball_);
        visit("OfflineDiamond", "OfflineDiamond", self.OfflineDiamond_);
        visit("OfflineBreak", "OfflineBreak", self.OfflineBreak_);
    }

    // Raises ConfigFormatException (or ConfigDuplicateKeyException) at the first bad column.
    explicit Grade(const nlohmann::json& json) { ReadColumns(json); }
    Grade(int32_t id, int64_t roleNeedExp, int64_t roleNeedCoin, int32_t roleNeedBreak,
          int32_t roleNeedBlueBreak, int64_t skillCoin, int64_t playerNeedExp, int32_t offlineCoin,
          int32_t offlineExpball, int32_t offlineDiamond, int32_t offlineBreak)
        : ID_(id),
          RoleNeedExp_(roleNeedExp),
          RoleNeedCoin_(roleNeedCoin),
          RoleNeedBreak_(roleNeedBreak),
          RoleNeedBlueBreak_(roleNeedBlueBreak),
          SkillCoin_(skillCoin),
          PlayerNeedExp_(playerNeedExp),
          OfflineCoin_(offlineCoin),
          OfflineExpball_(offlineExpball),
          OfflineDiamond_(offlineDiamond),
          OfflineBreak_(offlineBreak) {}
    static std::shared_ptr<Grade> DeserializeGrade(const nlohmann::json& json) {
        return std::make_shared<Grade>(json);
    }

    // The table key.
    int32_t Key() const { return ID_; }
    int32_t ID() const { return ID_; }
    int64_t RoleNeedExp() const { return RoleNeedExp_; }
    int64_t RoleNeedCoin() const { return RoleNeedCoin_; }
    int32_t RoleNeedBreak() const { return RoleNeedBreak_; }
    int32_t RoleNeedBlueBreak() const { return RoleNeedBlueBreak_; }
    int64_t SkillCoin() const { return SkillCoin_; }
    int64_t PlayerNeedExp() const { return PlayerNeedExp_; }
    int32_t OfflineCoin() const { return OfflineCoin_; }
    int32_t OfflineExpball() const { return OfflineExpball_; }
    int32_t OfflineDiamond() const { return OfflineDiamond_; }
    int32_t OfflineBreak() const { return OfflineBreak_; }

    int32_t GetTypeId() const override { return kTypeId; }

private:
    int32_t ID_ = 0;
    int64_t RoleNeedExp_ = 0;
    int64_t RoleNeedCoin_ = 0;
    int32_t RoleNeedBreak_ = 0;
    int32_t RoleNeedBlueBreak_ = 0;
    int64_t SkillCoin_ = 0;
    int64_t PlayerNeedExp_ = 0;
    int32_t OfflineCoin_ = 0;
    int32_t OfflineExpball_ = 0;
    int32_t OfflineDiamond_ = 0;
    int32_t OfflineBreak_ = 0;
};

}  // namespace cfg
