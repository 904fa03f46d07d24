#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "game/data/config/CfgEnums.h"
#include "game/data/config/ColumnKinds.h"
#include "game/data/config/RowBase.h"

namespace cfg {

// One role skill. A role's skill of a type is the first row in file order with that Type and the role's id as
// RoleID.
class Skill final : public RowOf<Skill> {
public:
    static constexpr const char* kKeyColumn = "id";
    static constexpr int32_t kTypeId = 2;

    // The columns in declaration order: JSON key, field name, member.
    template <class Self, class Visit>
    static void VisitColumns(Self& self, Visit&& visit) {
        visit("id", "Id", self.Id_);
        visit("type", "Type", self.Type_);
        visit("roleID", "RoleID", self.RoleID_);
        visit("roleName", "RoleName", self.RoleName_);
        visit("Name", "Name", self.Name_);
        visit("description", "Description", self.Description_);
        visit("icon", "Icon", self.Icon_);
    }

    // Raises ConfigFormatException (or ConfigDuplicateKeyException) at the first bad column.
    explicit Skill(const nlohmann::json& json) { ReadColumns(json); }
    Skill(int32_t id, SkillType type, int32_t roleID, std::string roleName, std::string name,
          std::string description, std::string icon)
        : Id_(id),
          Type_(type),
          RoleID_(roleID),
          RoleName_(std::move(roleName)),
          Name_(std::move(name)),
          Description_(std::move(description)),
          Icon_(std::move(icon)) {}
    static std::shared_ptr<Skill> DeserializeSkill(const nlohmann::json& json) {
        return std::make_shared<Skill>(json);
    }

    // The table key.
    int32_t Key() const { return Id_; }
    int32_t Id() const { return Id_; }
    SkillType Type() const { return Type_; }
    int32_t RoleID() const { return RoleID_; }
    const std::string& RoleName() const { return RoleName_; }
    const std::string& Name() const { return Name_; }
    const std::string& Description() const { return Description_; }
    const std::string& Icon() const { return Icon_; }

    int32_t GetTypeId() const override { return kTypeId; }

private:
    int32_t Id_ = 0;
    SkillType Type_{};
    int32_t RoleID_ = 0;
    std::string RoleName_;
    std::string Name_;
    std::string Description_;
    std::string Icon_;
};

}  // namespace cfg
