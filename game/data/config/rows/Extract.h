#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "game/data/config/ColumnKinds.h"
#include "game/data/config/RowBase.h"

namespace cfg {

// One draw entry (loaded, not read by the game).
class Extract final : public RowOf<Extract> {
public:
    static constexpr const char* kKeyColumn = "ID";
    static constexpr int32_t kTypeId = 15;

    // The columns in declaration order: JSON key, field name, member.
    template <class Self, class Visit>
    static void VisitColumns(Self& self, Visit&& visit) {
        visit("ID", "ID", self.ID_);
        visit("Name", "Name", self.Name_);
        visit("Pid", "Pid", self.Pid_);
        visit("spriteName", "SpriteName", self.SpriteName_);
        visit("rate", "Rate", self.Rate_);
        visit("number", "Number", self.Number_);
    }

    // Raises ConfigFormatException (or ConfigDuplicateKeyException) at the first bad column.
    explicit Extract(const nlohmann::json& json) { ReadColumns(json); }
    Extract(int32_t id, std::string name, int32_t pid, std::string spriteName, int32_t rate, int32_t number)
        : ID_(id),
          Name_(std::move(name)),
          Pid_(pid),
          SpriteName_(std::move(spriteName)),
          Rate_(rate),
          Number_(number) {}
    static std::shared_ptr<Extract> DeserializeExtract(const nlohmann::json& json) {
        return std::make_shared<Extract>(json);
    }

    // The table key.
    int32_t Key() const { return ID_; }
    int32_t ID() const { return ID_; }
    const std::string& Name() const { return Name_; }
    int32_t Pid() const { return Pid_; }
    const std::string& SpriteName() const { return SpriteName_; }
    int32_t Rate() const { return Rate_; }
    int32_t Number() const { return Number_; }

    int32_t GetTypeId() const override { return kTypeId; }

private:
    int32_t ID_ = 0;
    std::string Name_;
    int32_t Pid_ = 0;
    std::string SpriteName_;
    int32_t Rate_ = 0;
    int32_t Number_ = 0;
};

}  // namespace cfg
