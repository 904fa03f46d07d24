#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/client/adapters/RPCPTR.h"
#include "platform/runtime/Boxed.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/TypeBuilder.h"
#include "platform/runtime/TypeInfo.h"

namespace Net::Adapter {

// The typed calls of handler methods, filed by start-up code beside their type registration so that the
// call-site adapter can bind each handler to an invoker of its own parameter types (RPCPTR<T...>)
// instead of a reflective call. Declare a handler with Method below in place of TypeBuilder's Method:
//
//   auto builder = platform::TypeBuilder<Chat>::Class(module, "Game.Chat");
//   RpcCallSites::Method(builder, PLATFORM_MEMBER(Chat, OnChat)).Attribute(Net::Share::Rpc(...));
//
// A site is keyed by its declaring type and method name. A handler without a site is called by
// reflection. Filing belongs to start-up; lookups may run on any thread (a lock guards the store).
class RpcCallSites {
public:
    // The typed call of one method: an empty invoker of its form and the callable SetPtr takes.
    struct Site {
        std::vector<const platform::TypeInfo*> parameters;
        std::function<std::shared_ptr<RPCPTR<>>()> makeInvoker;
        std::any action;
    };

    RpcCallSites() = delete;

    // Declares `method` on `builder` and, for a void method, files its typed call. More than 11
    // parameters do not compile.
    template <class T, class F>
    requires std::is_member_function_pointer_v<F>
    static platform::TypeBuilder<T>& Method(platform::TypeBuilder<T>& builder, std::string name, F method) {
        FileFor<T>(builder.Type(), name, method);
        return builder.Method(std::move(name), method);
    }

    // Files the typed call of a method of T (a method of T or of a base) declared under `name` on T's
    // registration; an existing site is replaced. Methods with a result are always called by
    // reflection: nothing is filed for them.
    template <class T, class F>
    requires std::is_member_function_pointer_v<F>
    static void File(const std::string& name, F method) {
        FileFor<T>(platform::RequireTypeOf<T>(), name, method);
    }

    // The site of a method, or null.
    static std::shared_ptr<const Site> Find(const platform::MethodInfo* method);
    // Empties the store.
    static void Clear();

private:
    static void Add(const platform::TypeInfo* type, const std::string& name,
                    std::shared_ptr<const Site> site);

    template <class T, class F>
    static void FileFor(const platform::TypeInfo* type, const std::string& name, F method) {
        using Traits = platform::detail::MethodTraits<F>;
        if constexpr (std::is_void_v<typename Traits::Result>) {
            FileSite<T>(type, name, method, static_cast<typename Traits::Args*>(nullptr));
        }
    }

    template <class T, class F, class... P>
    static void FileSite(const platform::TypeInfo* type, const std::string& name, F method,
                         std::tuple<P...>*) {
        static_assert(sizeof...(P) <= kMaxInvokerParameters, "a handler takes at most 11 parameters");
        auto site = std::make_shared<Site>();
        site->parameters = {platform::RequireTypeOf<P>()...};
        if constexpr (sizeof...(P) == 0) {
            site->makeInvoker = [] { return std::make_shared<RPCPTRNull>(); };
        } else {
            site->makeInvoker = [] { return std::make_shared<RPCPTR<P...>>(); };
        }
        site->action = RpcAction<P...>([type, method](const platform::Boxed& target, P... args) {
            auto* object = static_cast<T*>(target.DataAs(type));
            if (object == nullptr) throw platform::NullReferenceException();
            (object->*method)(std::move(args)...);
        });
        Add(type, name, std::move(site));
    }
};

}  // namespace Net::Adapter
