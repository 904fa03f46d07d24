/*
 * Prints a profile as JSON through ordered_json, which keeps the order written here instead of
 * sorting keys.
 */
#include <nlohmann/json.hpp>

#include "platform/store/StoreAccount.h"

namespace platform::store {

std::string StoreProfile::ToJson() const {
    const nlohmann::ordered_json json = {
        {"openId", openId}, {"unionId", unionId}, {"name", name}, {"avatarUrl", avatarUrl}};
    return json.dump();
}

}  // namespace platform::store
