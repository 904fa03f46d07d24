/*
 * Copies boxed objects by reflection in three ways. Instance sends the value through the binary
 * serializer and back, Copy transfers each field value as it is, and DeepCopy creates a new
 * instance and walks its fields recursively. The public DeepCopy forms end in the four-argument
 * one, which fills an existing object and carries two lists down the recursion: destination
 * objects already visited, and types whose values stay shared.
 */
#include "framework/serialization/CloneHelper.h"

#include <algorithm>

#include <fmt/format.h>

#include "framework/serialization/BufferPool.h"
#include "framework/serialization/FrameworkTypes.h"
#include "framework/serialization/NetConvertBinary.h"
#include "platform/runtime/Exceptions.h"

namespace Net {

using platform::Boxed;
using platform::TypeInfo;

namespace {

[[noreturn]] void ThrowNull() {
    throw platform::NullReferenceException("Object reference not set to an instance of an object.");
}

[[noreturn]] void ThrowNotList(const TypeInfo* type) {
    throw platform::InvalidCastException(fmt::format(
        "Unable to cast object of type '{0}' to type 'System.Collections.IList'.", type->FullName()));
}

// A type is shared when it can be assigned to a listed type, so derived types count too; null
// entries are skipped.
bool IsShared(const TypeInfo* type, const std::vector<const TypeInfo*>& types) {
    return std::any_of(types.begin(), types.end(), [type](const TypeInfo* shared) {
        return shared != nullptr && type->IsAssignableTo(shared);
    });
}

bool IsSimple(const TypeInfo* type) {
    return type->Code() != platform::TypeCode::Object && type->Code() != platform::TypeCode::Empty;
}

// Instance fields of every access, own first, then those of each base (base-private ones left out).
template <class F>
void ForEachField(const TypeInfo* type, F&& visit) {
    for (const platform::MemberInfo* member : type->Members())
        if (member->IsField()) visit(member);
}

}  // namespace

Boxed CloneHelper::Instance(const Boxed& target) {
    if (target.IsNull()) ThrowNull();
    System::SegmentPtr segment = Serialize::NetConvertBinary::SerializeObject(target, false, true);
    return Serialize::NetConvertBinary::DeserializeObject(*segment, target.Type(), true, false, true);
}

Boxed CloneHelper::DeepCopy(const Boxed& target) {
    if (target.IsNull()) ThrowNull();
    return DeepCopy(target.Type(), target);
}

Boxed CloneHelper::DeepCopy(const TypeInfo* type, const Boxed& target) {
    if (type == nullptr) throw platform::ArgumentNullException("type");
    Boxed value = type->CreateInstance();
    std::vector<Boxed> loops{target};
    // Fields and elements of engine object types keep their reference, so the copy points at the
    // same engine objects as the source.
    const std::vector<const TypeInfo*> types{Serialize::EngineObjectType()};
    DeepCopy(target, value, loops, types);
    return value;
}

// The fields walked are those of `type`, so `target` must have them. A list held in a field is the
// same list in both objects afterwards.
Boxed CloneHelper::Copy(const TypeInfo* type, const Boxed& target) {
    if (type == nullptr) throw platform::ArgumentNullException("type");
    Boxed value = type->CreateInstance();
    ForEachField(type,
                 [&](const platform::MemberInfo* field) { field->SetValue(value, field->GetValue(target)); });
    return value;
}

// Walks the fields of `value`'s type and reads each from `source`. The first branch that fits
// settles the field, so their order matters: a shared type is assigned before the array, generic
// and class rules can see it.
void CloneHelper::DeepCopy(const Boxed& source, const Boxed& value, std::vector<Boxed>& loops,
                           const std::vector<const TypeInfo*>& types) {
    const TypeInfo* nonSerialized = platform::TypeOf<Serialize::NonSerialized>();
    ForEachField(value.Type(), [&](const platform::MemberInfo* field) {
        const TypeInfo* fieldType = field->Type();
        bool shared = IsShared(fieldType, types);
        if (IsSimple(fieldType) || shared) {
            field->SetValue(value, field->GetValue(source));
            return;
        }
        if (fieldType->IsArray()) {
            const TypeInfo* element = fieldType->ElementType();
            Boxed from = field->GetValue(source);
            // A null source array leaves the field with what the constructor put there.
            if (from.IsNull()) return;
            const platform::ListOps* ops = fieldType->AsList();
            size_t length = ops->count(from);
            Boxed copy = ops->create(length);
            // Decided once from the declared element type: an int array is copied item by item,
            // while an array of a plain class gets a new object per item.
            bool plain = IsSimple(element) || IsShared(element, types);
            for (size_t i = 0; i < length; ++i) {
                Boxed item = ops->get(from, i);
                if (plain) {
                    ops->set(copy, i, item);
                    continue;
                }
                // The new element has the declared element type, so an item of a derived type
                // contributes only the fields that type lists.
                Boxed made = element->CreateInstance();
                // A null item leaves its slot as create made it: from {a, null, b}, slots 0 and 2
                // are set and slot 1 is not touched.
                if (!item.IsNull()) {
                    DeepCopy(item, made, loops, types);
                    ops->set(copy, i, made);
                }
            }
            field->SetValue(value, copy);
            return;
        }
        const auto& arguments = fieldType->GenericArguments();
        if (fieldType->IsConstructedGenericType() && arguments.size() == 1) {
            Boxed from = field->GetValue(source);
            if (from.IsNull()) return;
            // Reading uses the source's runtime type, while the new list is built from the
            // declared field type. A one-argument generic without list operations raises
            // InvalidCastException, which ends the whole copy.
            const platform::ListOps* sourceOps = from.Type()->AsList();
            if (sourceOps == nullptr) ThrowNotList(from.Type());
            Boxed copy = fieldType->CreateInstance();
            const platform::ListOps* ops = fieldType->AsList();
            if (ops == nullptr || ops->add == nullptr) ThrowNotList(fieldType);
            const TypeInfo* element = arguments[0];
            bool plain = IsSimple(element) || IsShared(element, types);
            size_t count = sourceOps->count(from);
            for (size_t i = 0; i < count; ++i) {
                Boxed item = sourceOps->get(from, i);
                if (plain) {
                    ops->add(copy, item);
                    continue;
                }
                // A null item becomes a new default element.
                Boxed made = element->CreateInstance();
                if (!item.IsNull()) DeepCopy(item, made, loops, types);
                ops->add(copy, made);
            }
            field->SetValue(value, copy);
            return;
        }
        if (fieldType->IsConstructedGenericType()) return;  // dictionaries keep the constructor's content
        // The attribute takes effect only from here on; a marked simple field, array or list has
        // already been handled above.
        if (nonSerialized != nullptr && field->FindAttribute(nonSerialized) != nullptr) return;
        if (fieldType->IsValueType()) {
            // A structure is copied as a value; class references inside it stay shared.
            field->SetValue(value, field->GetValue(source));
            return;
        }
        Boxed from = field->GetValue(source);
        // A class field is filled in place, inside the object that the copy's constructor made. If
        // either side is null, the field stays as constructed.
        Boxed into = field->GetValue(value);
        if (from.IsNull() || into.IsNull()) return;
        // The check is on destination objects: one that the constructor placed in two fields is
        // filled once, from the first field reached.
        bool seen = std::any_of(loops.begin(), loops.end(),
                                [&](const Boxed& done) { return done.ReferenceEquals(into); });
        if (seen) return;
        // Recorded before the recursion, so constructed objects that refer back to each other
        // through class fields end at the check above.
        loops.push_back(into);
        DeepCopy(from, into, loops, types);
    });
}

}  // namespace Net
