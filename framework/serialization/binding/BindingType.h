#pragma once

#include <vector>

#include "framework/serialization/IBindingType.h"

namespace Binding {

// The framework's binder table (sorting order 0): 48 rows, the element, array and list binders of
// Net.Vector2, Net.Vector3, Net.Vector4, Net.Quaternion, Net.Rect, Net.Color, Net.Color32, the engine's
// Vector2, Vector3, Vector4, Quaternion, Rect, Color, Color32, then Net.Share.Operation and
// Net.Share.OperationList. NetConvertFast2 gives them the type indices 48 to 95 in this order, so both
// peers must carry exactly these rows. The constructor registers the array and list types it serves
// when they are missing; the shared message model must be registered first
// (Net::Share::RegisterShareTypes), else it raises InvalidOperationException. Built by NetConvertFast2
// on the thread that initialises it; read only afterwards.
class BindingType final : public Net::Serialize::IBindingType {
public:
    BindingType();

    // Registers the array and list types the table and the built-in entries serve (those of DBNull and
    // of the 16 value types) when nobody has yet. Raises InvalidOperationException when the message
    // model is not registered. Any thread.
    static void RegisterServedTypes();

    int32_t SortingOrder() const override { return 0; }
    const std::vector<Net::Serialize::BindRow>& BindTypes() const override { return bindTypes_; }

private:
    std::vector<Net::Serialize::BindRow> bindTypes_;
};

}  // namespace Binding
