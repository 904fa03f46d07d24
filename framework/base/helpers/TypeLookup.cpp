#include "framework/base/helpers/TypeLookup.h"

#include <mutex>
#include <vector>

#include <fmt/format.h>

#include "framework/base/helpers/StringHelper.h"
#include "framework/base/logging/NDebug.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Utf16.h"

namespace Net::Helper {

TypeLookup::TypeLookup(platform::TypeRegistry& registry, size_t maxNotTypes)
    : registry_(registry), maxNotTypes_(maxNotTypes) {}

TypeLookup& TypeLookup::Shared() {
    static TypeLookup shared;
    return shared;
}

void TypeLookup::AddFindType(const platform::TypeInfo* type) {
    if (type == nullptr)
        throw platform::NullReferenceException("Object reference not set to an instance of an object.");
    std::unique_lock lock(mutex_);
    typeDict_.Set(type->FullName(), type);
}

const platform::TypeInfo* TypeLookup::GetType(std::string_view typeName) {
    return Resolve(typeName, 0);
}

size_t TypeLookup::TypeDictCount() const {
    std::shared_lock lock(mutex_);
    return typeDict_.Count();
}

size_t TypeLookup::NotTypesCount() const {
    std::shared_lock lock(mutex_);
    return notTypes_.size();
}

bool TypeLookup::IsNotType(std::string_view typeName) const {
    std::shared_lock lock(mutex_);
    return notTypes_.find(typeName) != notTypes_.end();
}

std::string TypeLookup::NotFoundMessage(std::string_view typeName) {
    return fmt::format(
        "找不到类型:{0}, 类型太复杂时需要使用 AssemblyHelper.AddFindType(type) 标记后面要查找的类",
        EscapeForLog(typeName));
}

namespace {

void LogNotFound(std::string_view typeName) {
    Net::Event::NDebug::LogError(TypeLookup::NotFoundMessage(typeName));
}

}  // namespace

const platform::TypeInfo* TypeLookup::Resolve(std::string_view typeName, int32_t depth) {
    if (const platform::TypeInfo* found = typeDict_.Find(typeName)) return found;
    {
        std::shared_lock lock(mutex_);
        if (notTypes_.find(typeName) != notTypes_.end()) {
            lock.unlock();
            LogNotFound(typeName);
            return nullptr;
        }
    }
    // The registry's lookup by printed name covers every module: names are unique across modules, and
    // arrays and generic instances are found there too.
    if (const platform::TypeInfo* type = registry_.FindByName(typeName)) {
        std::unique_lock lock(mutex_);
        typeDict_.TryAdd(typeName, type);
        return type;
    }
    const size_t bracket = typeName.find('[');
    if (bracket == std::string_view::npos) {
        AddNotType(typeName);
        LogNotFound(typeName);
        return nullptr;
    }
    return ResolveGeneric(typeName, bracket, depth);
}

const platform::TypeInfo* TypeLookup::ResolveGeneric(std::string_view typeName, size_t bracket,
                                                     int32_t depth) {
    if (depth >= MaxGenericDepth) {
        LogNotFound(typeName);
        return nullptr;
    }
    const platform::TypeInfo* outer = Resolve(typeName.substr(0, bracket), depth + 1);
    if (outer == nullptr) {
        LogNotFound(typeName);
        return nullptr;
    }
    // Cut at the ']' that closes the argument list when the brackets inside are balanced.
    std::string rest(typeName.substr(bracket + 1));
    StringHelper::RemoveHit(rest, u']', StringHelper::FindHitCount(rest, u'['));

    std::vector<const platform::TypeInfo*> arguments;
    if (outer->GenericParameterCount() == 1) {
        // The whole rest is the one argument, commas and nested brackets included.
        const platform::TypeInfo* argument = Resolve(rest, depth + 1);
        if (argument == nullptr) {
            LogNotFound(typeName);
            return nullptr;
        }
        arguments.push_back(argument);
    } else {
        // Split at every comma, untrimmed: an argument that itself holds a comma cannot be read here.
        size_t start = 0;
        for (;;) {
            const size_t comma = rest.find(',', start);
            const std::string_view piece = std::string_view(rest).substr(
                start, comma == std::string::npos ? std::string::npos : comma - start);
            const platform::TypeInfo* argument = Resolve(piece, depth + 1);
            if (argument == nullptr) {
                LogNotFound(typeName);
                return nullptr;
            }
            arguments.push_back(argument);
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
    }
    // Only registered instances exist; the registry raises when the pieces name none.
    const platform::TypeInfo* made = registry_.MakeGenericType(outer, arguments);
    // The text may differ from the printed name (text after the closing bracket is cut off above); such
    // spellings are answered but not remembered, so a peer cannot grow the cache with variants.
    if (made->FullName() == typeName) {
        std::unique_lock lock(mutex_);
        typeDict_.Set(typeName, made);
    }
    return made;
}

void TypeLookup::AddNotType(std::string_view typeName) {
    std::unique_lock lock(mutex_);
    if (notTypes_.size() < maxNotTypes_) notTypes_.emplace(typeName);
}

std::string EscapeForLog(std::string_view text) {
    const std::string valid = platform::ReplaceInvalidUtf8(text);
    std::string escaped;
    escaped.reserve(valid.size());
    for (size_t i = 0; i < valid.size(); i++) {
        const auto byte = static_cast<unsigned char>(valid[i]);
        if (byte < 0x20 || byte == 0x7F) {
            escaped += fmt::format("\\x{:02X}", byte);
        } else if (byte == 0xC2 && i + 1 < valid.size() && static_cast<unsigned char>(valid[i + 1]) < 0xA0) {
            // U+0080..U+009F, the C1 controls (valid UTF-8, so a continuation byte follows).
            escaped += fmt::format("\\u{:04X}", static_cast<unsigned char>(valid[i + 1]));
            i++;
        } else {
            escaped += valid[i];
        }
    }
    return escaped;
}

}  // namespace Net::Helper
