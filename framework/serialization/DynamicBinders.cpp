/*
 * Builds binders for a list of types in two passes and registers them only when neither pass found
 * an error. The first pass creates a record binder for each type, with an array and a list binder
 * around it; the second fills in the members, so a member may refer to any type of the list, even
 * a later one or its own. Builder collects errors as text, and DynamicBuild either logs them or
 * hands the binders to NetConvertFast2.
 */
#include "framework/serialization/DynamicBinders.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

#include "framework/base/logging/NDebug.h"
#include "framework/serialization/DynamicBind.h"
#include "framework/serialization/FrameworkTypes.h"
#include "framework/serialization/NetConvertFast2.h"
#include "framework/serialization/binding/BaseBind.h"
#include "platform/runtime/TypeRegistry.h"

namespace Net::Serialize {

namespace {

using platform::TypeInfo;
using platform::TypeKind;

// Binders of every build, kept for the life of the process: binders of one build refer to each other
// by plain pointer, and NetConvertFast2 may be handed a newer binder for the same type later.
std::mutex keepMutex;
// Appended to only under keepMutex. Dropping an entry would leave dangling the plain pointers that
// sequence binders and members hold to record binders.
std::vector<std::shared_ptr<ISerialize<>>>& Kept() {
    static std::vector<std::shared_ptr<ISerialize<>>> kept;
    return kept;
}

// Null when the registry lacks the list definition or its instance for this type; AddType turns
// that into a build error.
const TypeInfo* ListOf(const TypeInfo* type) {
    platform::TypeRegistry& registry = platform::TypeRegistry::Instance();
    const TypeInfo* definition = registry.FindByName("System.Collections.Generic.List`1");
    const TypeInfo* arguments[] = {type};
    return definition != nullptr ? registry.FindGenericInstance(definition, arguments) : nullptr;
}

// One DynamicBuild: the binders of its types and the errors found while building them.
class Builder {
public:
    explicit Builder(const std::vector<const TypeInfo*>& types) : types_(types) {}

    // Errors of the first pass end the build before any member is looked at, so member errors show
    // up only once all listed types are acceptable.
    bool Build() {
        for (const TypeInfo* type : types_) AddType(type);
        if (!errors_.empty()) return false;
        for (auto& [type, element] : elements_) {
            std::vector<DynamicMember> members;
            for (const platform::MemberInfo* member :
                 DynamicBinders::SerializedMembers(type, true, true, {})) {
                members.push_back(MemberOf(type, member));
            }
            element->SetMembers(std::move(members));
        }
        return errors_.empty();
    }

    const std::vector<std::string>& Errors() const { return errors_; }

    // Makes the three binders of every type known to NetConvertFast2.
    void MakeKnown() {
        // Guards Kept(), which all builds share.
        std::lock_guard<std::mutex> lock(keepMutex);
        for (auto& [type, bind] : binders_) {
            Kept().push_back(bind);
            // The factory holds its own reference and returns the same binder on every call, so
            // the pointers inside the build stay valid for whoever asks.
            NetConvertFast2::AddRuntimeBinder(type, [bind = bind] { return bind; });
        }
    }

private:
    // Records problems instead of throwing, so that one run can report those of several types.
    void AddType(const TypeInfo* type) {
        if (type == nullptr) {
            errors_.push_back("A type to build is null.");
            return;
        }
        const std::string& name = type->FullName();
        if (type->Kind() != TypeKind::Struct && type->Kind() != TypeKind::Class) {
            errors_.push_back(name + ": only structs and classes get binders.");
            return;
        }
        // Only types that got their binders are found here; a type refused earlier and listed
        // again repeats its first error instead.
        if (elements_.contains(type)) {
            errors_.push_back(name + ": listed twice.");
            return;
        }
        // Reading a record starts with CreateInstance, hence the need for a factory. There is no
        // return here, so a missing array or list is reported in the same run.
        if (!type->HasFactory()) errors_.push_back(name + ": no parameterless constructor to read into.");
        const TypeInfo* array = platform::TypeRegistry::Instance().FindArray(type);
        const TypeInfo* list = ListOf(type);
        if (array == nullptr || list == nullptr) {
            errors_.push_back(name + ": its array and its list must be registered with the type registry.");
            return;
        }
        auto element = std::make_shared<DynamicRecordBind>(type);
        // The record binder is still without members; the second pass fills this same object,
        // which the two sequence binders below already point to.
        elements_[type] = element;
        binders_.emplace_back(type, element);
        binders_.emplace_back(array, std::make_shared<DynamicSequenceBind>(array, element.get()));
        binders_.emplace_back(list, std::make_shared<DynamicSequenceBind>(list, element.get()));
    }

    // The binder of a non-primitive value: one of this build, else the one NetConvertFast2 serves it with.
    ISerialize<>* Resolve(const TypeInfo* type, std::shared_ptr<ISerialize<>>& owned) {
        // This build's binders come first, since they are not yet known to NetConvertFast2.
        // `owned` stays empty for them: a type with a member of its own type would otherwise hold
        // a reference to itself and never be freed after a failed build.
        for (auto& [served, bind] : binders_) {
            if (served == type) return bind.get();
        }
        std::shared_ptr<TypeBind> entry = NetConvertFast2::FindBind(type);
        if (!entry) return nullptr;
        owned = entry->bind;
        return owned.get();
    }

    // The binder of a dictionary's values, as the generated code picks it.
    ISerialize<>* ValueBind(const TypeInfo* type, std::shared_ptr<ISerialize<>>& owned) {
        // A dictionary used as a value falls through to Resolve, and as no build makes dictionary
        // binders, only one registered with NetConvertFast2 can serve it. The array binder is made
        // from the array type, the list binder from the element type.
        const TypeInfo* element = type->ElementType();
        if (type->IsSimple()) {
            owned = std::make_shared<Binding::BaseBindOf>(type);
        } else if (type->IsArray() && element != nullptr && element->IsSimple()) {
            owned = std::make_shared<Binding::BaseArrayBindOf>(type);
        } else if (type->Kind() == TypeKind::List && element != nullptr && element->IsSimple()) {
            owned = std::make_shared<Binding::BaseListBindOf>(element);
        } else {
            return Resolve(type, owned);
        }
        return owned.get();
    }

    // Picks the presence test and the binder by the member's declared type, from simple values
    // through containers of simple values to records. For a string, both null and empty count as
    // absent, so a reader cannot tell them apart.
    DynamicMember MemberOf(const TypeInfo* owner, const platform::MemberInfo* info) {
        DynamicMember member;
        member.member = info;
        const TypeInfo* type = info->Type();
        const TypeInfo* element = type->ElementType();
        if (type->IsSimple()) {
            member.test = type->Code() == platform::TypeCode::Boolean  ? PresenceTest::Always
                          : type->Code() == platform::TypeCode::String ? PresenceTest::NotEmpty
                                                                       : PresenceTest::NotDefault;
            member.owned = std::make_shared<Binding::BaseBindOf>(type);
        } else if (type->IsArray() && element != nullptr && element->IsSimple()) {
            member.test = PresenceTest::NotEmpty;
            member.owned = std::make_shared<Binding::BaseArrayBindOf>(type);
        } else if (type->Kind() == TypeKind::List && element != nullptr && element->IsSimple()) {
            member.test = PresenceTest::NotEmpty;
            member.owned = std::make_shared<Binding::BaseListBindOf>(element);
        } else if (type->Kind() == TypeKind::Dictionary) {
            member.test = PresenceTest::NotEmpty;
            std::shared_ptr<ISerialize<>> valueOwned;
            // Keys that are not simple leave the value binder null, which ends in the error below.
            ISerialize<>* value =
                type->KeyType()->IsSimple() ? ValueBind(type->ValueType(), valueOwned) : nullptr;
            if (value != nullptr)
                member.owned = std::make_shared<DynamicDictionaryBind>(type, value, valueOwned);
        } else if (type->IsArray() || type->Kind() == TypeKind::List || type->Kind() == TypeKind::Struct ||
                   type->Kind() == TypeKind::Class) {
            member.test = type->IsValueType()                                 ? PresenceTest::NotDefault
                          : type->IsArray() || type->Kind() == TypeKind::List ? PresenceTest::NotEmpty
                                                                              : PresenceTest::NotNull;
            // Fills `bind` directly for a type of this build, and `owned` as well when the binder
            // comes from NetConvertFast2.
            member.bind = Resolve(type, member.owned);
        }
        if (member.bind == nullptr) member.bind = member.owned.get();
        // The member is still returned without a binder, but the recorded error makes Build return
        // false, so it is never used.
        if (member.bind == nullptr) {
            errors_.push_back(owner->FullName() + "." + info->Name() + ": no binder serves " +
                              type->FullName() + ".");
        }
        return member;
    }

    // A reference, so the caller's list must outlive the Builder.
    const std::vector<const TypeInfo*>& types_;
    // Ordered by pointer, so member errors of different types may not follow the order of the
    // list. Registration uses binders_ and is not affected.
    std::map<const TypeInfo*, std::shared_ptr<DynamicRecordBind>> elements_;
    // Every binder of the build with the type it serves, in registration order.
    std::vector<std::pair<const TypeInfo*, std::shared_ptr<ISerialize<>>>> binders_;
    std::vector<std::string> errors_;
};

}  // namespace

std::vector<const platform::MemberInfo*> DynamicBinders::SerializedMembers(
    const TypeInfo* type, bool serField, bool serProperty, const std::vector<std::string>& ignores) {
    // Must come first: the NonSerialized marker looked up on the next line is registered by this
    // call.
    RegisterFrameworkTypes();
    const TypeInfo* nonSerialized = platform::RequireTypeOf<NonSerialized>();
    auto keep = [&](const platform::MemberInfo* member) {
        if (!member->IsPublic() || member->FindAttribute(nonSerialized) != nullptr) return false;
        return std::find(ignores.begin(), ignores.end(), member->Name()) == ignores.end();
    };
    // The index in this list is the member's presence bit. With a property A registered before a
    // field b, b still gets index 0 and A index 1, because fields are gathered first.
    std::vector<const platform::MemberInfo*> members;
    if (serField) {
        for (const platform::MemberInfo* member : type->Members()) {
            if (member->IsField() && keep(member)) members.push_back(member);
        }
    }
    if (serProperty) {
        for (const platform::MemberInfo* member : type->Members()) {
            if (member->IsProperty() && member->CanRead() && member->CanWrite() && keep(member)) {
                members.push_back(member);
            }
        }
    }
    return members;
}

bool DynamicBinders::DynamicBuild(const std::vector<const TypeInfo*>& types) {
    Builder builder(types);
    // Up to here only the Builder has changed, so a failed build is simply dropped.
    if (!builder.Build()) {
        Event::NDebug::LogError("编译错误：");
        for (const std::string& error : builder.Errors()) Event::NDebug::LogError(error);
        return false;
    }
    builder.MakeKnown();
    NetConvertFast2::Init();
    // Three indices go to each type in list order: for types P and Q, first P, its array and its
    // list, then the same for Q. Reordering the list changes the indices.
    for (const TypeInfo* type : types) NetConvertFast2::AddSerializeType3(type);
    Event::NDebug::Log("编译成功");
    return true;
}

}  // namespace Net::Serialize
