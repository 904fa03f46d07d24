#pragma once

#include <string>

namespace Net::Share {

// One argument of a JSON message: its type's printed full name ("System.Int32") and its JSON text.
class Parameter {
public:
    std::string typeName;
    std::string jsonStr;

    Parameter() = default;
    Parameter(std::string typeName, std::string jsonStr)
        : typeName(std::move(typeName)), jsonStr(std::move(jsonStr)) {}
};

}  // namespace Net::Share
