/*
 * Gives indexed access to a decoded call's arguments, and its text form, without changing the
 * record.
 */
#include "framework/serialization/share/FuncData.h"

#include <fmt/format.h>

#include "platform/runtime/Exceptions.h"

namespace Net::Share {

const platform::Boxed& FuncData::operator[](int32_t i) const {
    if (i < 0 || static_cast<size_t>(i) >= pars.size())
        throw platform::IndexOutOfRangeException("Index was outside the bounds of the array.");
    return pars[static_cast<size_t>(i)];
}

std::string FuncData::ToString() const {
    // The second part is fixed text: a call named Move gives Move:System.Object[] whatever pars
    // holds.
    return fmt::format("{0}:{1}", name, "System.Object[]");
}

}  // namespace Net::Share
