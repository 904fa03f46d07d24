#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "game/data/config/ColumnKinds.h"
#include "game/data/config/EntryText.h"
#include "game/data/config/RowBase.h"

namespace cfg {

// One boss level; ID is also the boss's entity id and ID - 2999 its position. RewardList holds "id_count"
// entry texts.
class Boos final : public RowOf<Boos> {
public:
    static constexpr const char* kKeyColumn = "ID";
    static constexpr int32_t kTypeId = 13;

    // The columns in declaration order: JSON key, field name, member.
    template <class Self, class Visit>
    static void VisitColumns(Self& self, Visit&& visit) {
        visit("ID", "ID", self.ID_);
        visit("SoliderID", "SoliderID", self.SoliderID_);
        visit("Name", "Name", self.Name_);
        visit("Level", "Level", self.Level_);
        visit("ReqMatSpriteName", "ReqMatSpriteName", self.ReqMatSpriteName_);
        visit("ReqMatID", "ReqMatID", self.ReqMatID_);
        visit("RewardList", "RewardList", self.RewardList_);
        visit("BGIndex", "BGIndex", self.BGIndex_);
        visit("NeedSweepNum", "NeedSweepNum", self.NeedSweepNum_);
    }

    // Raises ConfigFormatException (or ConfigDuplicateKeyException) at the first bad column, an entry
    // text of RewardList that is no kind_count included.
    explicit Boos(const nlohmann::json& json) {
        ReadColumns(json);
        EntryText::CheckColumn("RewardList", RewardList_);
    }
    Boos(int32_t id, int32_t soliderID, std::string name, int32_t level, std::string reqMatSpriteName,
         int32_t reqMatID, StringList rewardList, int32_t bGIndex, int32_t needSweepNum)
        : ID_(id),
          SoliderID_(soliderID),
          Name_(std::move(name)),
          Level_(level),
          ReqMatSpriteName_(std::move(reqMatSpriteName)),
          ReqMatID_(reqMatID),
          RewardList_(std::move(rewardList)),
          BGIndex_(bGIndex),
          NeedSweepNum_(needSweepNum) {}
    static std::shared_ptr<Boos> DeserializeBoos(const nlohmann::json& json) {
        return std::make_shared<Boos>(json);
    }

    // The table key.
    int32_t Key() const { return ID_; }
    int32_t ID() const { return ID_; }
    int32_t SoliderID() const { return SoliderID_; }
    const std::string& Name() const { return Name_; }
    int32_t Level() const { return Level_; }
    const std::string& ReqMatSpriteName() const { return ReqMatSpriteName_; }
    int32_t ReqMatID() const { return ReqMatID_; }
    const StringList& RewardList() const { return RewardList_; }
    int32_t BGIndex() const { return BGIndex_; }
    int32_t NeedSweepNum() const { return NeedSweepNum_; }

    int32_t GetTypeId() const override { return kTypeId; }

private:
    int32_t ID_ = 0;
    int32_t SoliderID_ = 0;
    std::string Name_;
    int32_t Level_ = 0;
    std::string ReqMatSpriteName_;
    int32_t ReqMatID_ = 0;
    StringList RewardList_;
    int32_t BGIndex_ = 0;
    int32_t NeedSweepNum_ = 0;
};

}  // namespace cfg
