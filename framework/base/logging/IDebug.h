#pragma once

#include <string>

#include "platform/runtime/DateTime.h"
#include "framework/base/logging/LogType.h"

namespace Net::Event {

// A view that receives every log line unformatted (the console view ConsoleDebug is one). Bound with
// NDebug::BindDebug; Output runs on the logging thread.
class IDebug {
public:
    virtual ~IDebug() = default;
    virtual void Output(platform::DateTime time, LogType log, const std::string& msg) = 0;
};

}  // namespace Net::Event
