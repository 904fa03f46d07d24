#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "game/data/config/ColumnKinds.h"
#include "game/data/config/RowBase.h"

namespace cfg {

// One equipment affix kind; the key is an AttributeType value. A growing kind rolls in Min x level .. Max x
// level.
class Attr final : public RowOf<Attr> {
public:
    static constexpr const char* kKeyColumn = "ID";
    static constexpr int32_t kTypeId = 18;

    // The columns in declaration order: JSON key, field name, member.
    template <class Self, class Visit>
    static void VisitColumns(Self& self, Visit&& visit) {
        visit("ID", "ID", self.ID_);
        visit("Msg", "Msg", self.Msg_);
        visit("Rate", "Rate", self.Rate_);
        visit("isSole", "IsSole", self.IsSole_);
        visit("isGrow", "IsGrow", self.IsGrow_);
        visit("Min", "Min", self.Min_);
        visit("Max", "Max", self.Max_);
        visit("Suffix", "Suffix", self.Suffix_);
    }

    // Raises ConfigFormatException (or ConfigDuplicateKeyException) at the first bad column.
    explicit Attr(const nlohmann::json& json) { ReadColumns(json); }
    Attr(int32_t id, std::string msg, int32_t rate, bool isSole, bool isGrow, int32_t min, int32_t max,
         std::string suffix)
        : ID_(id),
          Msg_(std::move(msg)),
          Rate_(rate),
          IsSole_(isSole),
          IsGrow_(isGrow),
          Min_(min),
          Max_(max),
          Suffix_(std::move(suffix)) {}
    static std::shared_ptr<Attr> DeserializeAttr(const nlohmann::json& json) {
        return std::make_shared<Attr>(json);
    }

    // The table key.
    int32_t Key() const { return ID_; }
    int32_t ID() const { return ID_; }
    const std::string& Msg() const { return Msg_; }
    int32_t Rate() const { return Rate_; }
    bool IsSole() const { return IsSole_; }
    bool IsGrow() const { return IsGrow_; }
    int32_t Min() const { return Min_; }
    int32_t Max() const { return Max_; }
    const std::string& Suffix() const { return Suffix_; }

    int32_t GetTypeId() const override { return kTypeId; }

private:
    int32_t ID_ = 0;
    std::string Msg_;
    int32_t Rate_ = 0;
    bool IsSole_ = false;
    bool IsGrow_ = false;
    int32_t Min_ = 0;
    int32_t Max_ = 0;
    std::string Suffix_;
};

}  // namespace cfg
