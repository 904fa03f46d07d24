/*
 * Maps a kind to its fixed name; a value outside the enum also comes out as "Log".
 */
#include "framework/base/logging/LogType.h"

namespace Net::Event {

const char* LogTypeName(LogType type) {
    switch (type) {
        case LogType::Warning:
            return "Warning";
        case LogType::Error:
            return "Error";
        case LogType::Log:
            break;
    }
    return "Log";
}

}  // namespace Net::Event
