#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>

#include <fmt/format.h>

#include "framework/scene/wrappers/WrapperTypes.h"
#include "framework/serialization/ISerialize.h"
#include "framework/serialization/NetConvertFast2.h"
#include "platform/runtime/Boxed.h"
#include "platform/runtime/Exceptions.h"

namespace BuildComponent {

// References to engine assets of one kind (Ref is the component's reference type, such as
// std::shared_ptr<const platform::Sprite>) crossing the wire by name. By default no such reference has a
// serializer binder and wrappers send them as empty payloads; an application that wants them to travel
// calls Enable (alike and in the same order on every peer, as for every added type) and registers the
// assets each peer may receive. A received name resolves only to a registered asset that is not
// destroyed: anything else is refused, so the operation is dropped. Any thread.
template <class Ref>
class AssetReferences {
public:
    using Asset = typename Ref::element_type;

    // Registers the name binder with NetConvertFast2 (at its next type index); nothing when done before.
    static void Enable() {
        RegisterWrapperTypes();
        const platform::TypeInfo* type = platform::RequireTypeOf<Ref>();
        Net::Serialize::NetConvertFast2::AddRuntimeBinder(type, [] { return std::make_shared<Bind>(); });
        if (Net::Serialize::NetConvertFast2::FindBind(type) == nullptr) {
            Net::Serialize::NetConvertFast2::AddSerializeType(type);
        }
    }
    // Makes `asset` resolvable under its name (replacing one of the same name).
    static void Register(const Ref& asset) {
        if (!asset) return;
        std::lock_guard<std::mutex> lock(Mutex());
        Catalog()[NameOf(*asset)] = asset;
    }
    static void Clear() {
        std::lock_guard<std::mutex> lock(Mutex());
        Catalog().clear();
    }
    // The registered, live asset of that name, or null.
    static Ref Find(const std::string& name) {
        std::lock_guard<std::mutex> lock(Mutex());
        auto it = Catalog().find(name);
        if (it == Catalog().end() || IsDestroyed(*it->second)) return nullptr;
        return it->second;
    }

    static std::string NameOf(const Asset& asset) {
        if constexpr (requires { asset.Name(); }) {
            return asset.Name();
        } else {
            return asset.name;
        }
    }

private:
    // The wire form: the asset's name in the shared string encoding, empty for none.
    class Bind final : public Net::Serialize::ISerialize<Ref> {
    public:
        void Write(const Ref& value, Net::System::Segment& stream) override {
            stream.Write(value ? NameOf(*value) : std::string());
        }
        Ref Read(Net::System::Segment& stream) override {
            const std::string name = stream.ReadString();
            if (name.empty()) return nullptr;
            Ref found = Find(name);
            if (!found) {
                throw platform::KeyNotFoundException(fmt::format("没有注册名为[{0}]的资源, 无法引用.", name));
            }
            return found;
        }
        void WriteValue(const platform::Boxed& value, Net::System::Segment& stream) override {
            Write(value.IsNull() ? Ref() : value.Get<Ref>(), stream);
        }
        platform::Boxed ReadValue(Net::System::Segment& stream) override {
            Ref found = Read(stream);
            return found ? platform::Boxed::From(found) : platform::Boxed();
        }
    };

    static bool IsDestroyed(const Asset& asset) {
        if constexpr (requires { asset.IsDestroyed(); }) {
            return asset.IsDestroyed();
        } else {
            return false;
        }
    }
    static std::mutex& Mutex() {
        static std::mutex mutex;
        return mutex;
    }
    static std::map<std::string, Ref>& Catalog() {
        static std::map<std::string, Ref> catalog;
        return catalog;
    }
};

}  // namespace BuildComponent
