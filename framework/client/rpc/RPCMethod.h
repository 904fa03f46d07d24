#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/runtime/Boxed.h"
#include "platform/runtime/TypeInfo.h"

namespace Net::Share {

// A registered handler: a target object and one of its registered methods.
class IRPCMethod {
public:
    virtual ~IRPCMethod() = default;
    virtual uint8_t cmd() const = 0;
    virtual const platform::Boxed& target() const = 0;
    virtual const platform::MethodInfo* method() const = 0;
    // Calls the method on the target; errors of the method pass through.
    virtual platform::Boxed Invoke(std::span<const platform::Boxed> pars) const = 0;
    virtual platform::Boxed Invoke() const { return Invoke({}); }
};

// The plain method entry: `Name` is the method's text form ("Void Name(Int32, String)"), taken at
// construction; `cmd` the NetCmd value of the handler's attribute. A value; immutable once built.
class RPCMethod : public IRPCMethod {
public:
    RPCMethod() = default;
    RPCMethod(platform::Boxed target, const platform::MethodInfo* method, uint8_t cmd = 0);

    std::string Name;

    uint8_t cmd() const override { return cmd_; }
    const platform::Boxed& target() const override { return target_; }
    const platform::MethodInfo* method() const override { return method_; }
    platform::Boxed Invoke(std::span<const platform::Boxed> pars) const override;
    using IRPCMethod::Invoke;

    // Name, or the empty text.
    std::string ToString() const { return Name; }

    // The platform's text form of a method: return type name, name, parameter type names.
    static std::string MethodText(const platform::MethodInfo* method);

private:
    platform::Boxed target_;
    const platform::MethodInfo* method_ = nullptr;
    uint8_t cmd_ = 0;
};

}  // namespace Net::Share
