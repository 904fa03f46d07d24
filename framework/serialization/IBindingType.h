#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "framework/serialization/ISerialize.h"
#include "platform/runtime/TypeInfo.h"

namespace Net::Serialize {

// One row of a binder table: the served type and how to make its binder (the binder type's
// parameterless constructor).
struct BindRow {
    const platform::TypeInfo* type = nullptr;
    std::function<std::shared_ptr<ISerialize<>>()> create;
};

// A binder table: the rows a code unit contributes to NetConvertFast2's registry. Tables are registered
// in ascending SortingOrder, each row in BindTypes order, every row taking the next type index, so both
// peers must carry the same tables with the same rows in the same order. Built on the thread that
// initialises NetConvertFast2, read only afterwards.
class IBindingType {
public:
    virtual ~IBindingType() = default;
    virtual int32_t SortingOrder() const = 0;
    // The rows in the order they were added.
    virtual const std::vector<BindRow>& BindTypes() const = 0;
};

}  // namespace Net::Serialize
