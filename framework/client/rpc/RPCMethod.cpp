/*
 * Binds a target to a reflected method, calls it, and renders the method's signature as text. The
 * text is made once, in the constructor.
 */
#include "framework/client/rpc/RPCMethod.h"

#include "platform/runtime/Exceptions.h"

namespace Net::Share {

RPCMethod::RPCMethod(platform::Boxed target, const platform::MethodInfo* method, uint8_t cmd)
    : Name(MethodText(method)), target_(std::move(target)), method_(method), cmd_(cmd) {}

platform::Boxed RPCMethod::Invoke(std::span<const platform::Boxed> pars) const {
    // A default-constructed entry has no method, so the call raises here.
    if (method_ == nullptr)
        throw platform::NullReferenceException("Object reference not set to an instance of an object.");
    return method_->Invoke(target_, pars);
}

std::string RPCMethod::MethodText(const platform::MethodInfo* method) {
    if (method == nullptr) return {};
    // A method without a return type prints as "Void".
    std::string text = method->ReturnType() != nullptr ? method->ReturnType()->Name() : "Void";
    text += " " + method->Name() + "(";
    for (size_t i = 0; i < method->Parameters().size(); ++i) {
        if (i > 0) text += ", ";
        const platform::TypeInfo* type = method->Parameters()[i].type;
        // An unknown parameter type prints as nothing but keeps its separator, as in "Void F(,
        // Int32)".
        text += type != nullptr ? type->Name() : std::string();
    }
    return text + ")";
}

}  // namespace Net::Share
