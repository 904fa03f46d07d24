#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/client/model/Parameter.h"
#include "platform/runtime/Boxed.h"

namespace Net::Share {

// A call whose every argument travels as JSON text with its type's full name: the message form of the
// server's web-socket hooks. `pars` is empty (nullopt) when the message has no argument list; an entry
// is nullopt for a null argument.
class MessageModelBase {
public:
    // A NetCmd value.
    uint8_t cmd = 0;
    std::string func;
    std::optional<std::vector<std::optional<Parameter>>> pars;

    virtual ~MessageModelBase() = default;

    // The arguments as values, in order: each entry's JSON read as the type its name resolves to with
    // AssemblyHelper::GetType, or as a JsonValue when the name resolves to no registered type; nullopt
    // when there is no argument list. Malformed JSON raises FormatException, a value that does not fit
    // its type or nests deeper than JsonValueMapper::kMaxDepth SerializationException.
    std::optional<std::vector<platform::Boxed>> GetPars() const;

protected:
    MessageModelBase() = default;
};

class MessageModel : public MessageModelBase {
public:
    MessageModel() = default;
    // Each non-null argument becomes its registered type's full name and JSON text; a value without a
    // JSON form raises NotSupportedException.
    MessageModel(uint8_t cmd, std::string func, const std::optional<std::vector<platform::Boxed>>& pars);
};

}  // namespace Net::Share
