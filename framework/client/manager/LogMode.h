#pragma once

#include <cstdint>

namespace Net::Component {

// How the client manager binds the framework log's info, warning and error lines to the engine
// console (see ClientManager for the table). A value without a member binds nothing.
enum class LogMode : int32_t {
    None = 0,
    Default = 1,
    LogAll = 2,
    LogAndWarning = 3,
    WarnAndError = 4,
    OnlyError = 5,
    OnlyWarnAndError = 6,
};

}  // namespace Net::Component
