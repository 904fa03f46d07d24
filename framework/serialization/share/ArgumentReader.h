#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/runtime/Boxed.h"
#include "platform/runtime/Exceptions.h"

namespace Net::Share {

// The argument readers RPCModel and FuncData share: each read takes the argument at the cursor
// `parsIndex` and moves the cursor on before converting, so a failed conversion still consumes it.
// Reading past the last argument raises IndexOutOfRangeException and leaves the cursor. Not
// synchronised: the reading thread owns the record.
template <class Record>
class ArgumentReader {
public:
    // The argument as T: value types only when the argument is exactly a T (null raises
    // NullReferenceException, another type InvalidCastException); std::shared_ptr<C> for C or a type
    // derived from it (null gives null); text for a string (null gives the empty text).
    template <class T>
    T To() {
        const platform::Boxed& argument = Take();
        if constexpr (std::is_same_v<T, platform::Boxed>) {
            return argument;
        } else if constexpr (platform::detail::IsSharedPtr<T>::value || std::is_same_v<T, std::string>) {
            if (argument.IsNull()) return T{};
            return argument.Get<T>();
        } else {
            if (argument.IsNull())
                throw platform::NullReferenceException(
                    "Object reference not set to an instance of an object.");
            return argument.Get<T>();
        }
    }
    // The argument when it is a T (or derived from it), else the empty value; never raises.
    template <class T>
    T As() {
        const platform::Boxed& argument = Take();
        if (argument.IsNull() || !argument.Is<T>()) return T{};
        return argument.Get<T>();
    }
    // The argument as it is.
    platform::Boxed Obj() { return Take(); }

    uint8_t AsByte() { return To<uint8_t>(); }
    int8_t AsSbyte() { return To<int8_t>(); }
    bool AsBoolen() { return To<bool>(); }
    int16_t AsShort() { return To<int16_t>(); }
    uint16_t AsUshort() { return To<uint16_t>(); }
    char16_t AsChar() { return To<char16_t>(); }
    int32_t AsInt() { return To<int32_t>(); }
    uint32_t AsUint() { return To<uint32_t>(); }
    float AsFloat() { return To<float>(); }
    int64_t AsLong() { return To<int64_t>(); }
    uint64_t AsUlong() { return To<uint64_t>(); }
    double AsDouble() { return To<double>(); }
    // As<string>: a non-text argument gives the empty text.
    std::string AsString() { return As<std::string>(); }

private:
    const platform::Boxed& Take() {
        auto& record = static_cast<Record&>(*this);
        if (record.parsIndex < 0 || static_cast<size_t>(record.parsIndex) >= record.pars.size())
            throw platform::IndexOutOfRangeException("Index was outside the bounds of the array.");
        return record.pars[static_cast<size_t>(record.parsIndex++)];
    }
};

}  // namespace Net::Share
