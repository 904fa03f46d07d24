/*
 * Builds the group's text out of line, where the header's forward-declared ServerThread is a
 * complete type.
 */
#include "framework/server/ThreadGroup.h"

#include <fmt/format.h>

#include "framework/server/ServerThread.h"

namespace Net::Server {

std::string ThreadGroup::ToString() const {
    return fmt::format("线程组ID:{0} 线程ID:{1}", Id, Thread ? Thread->ManagedThreadId() : 0);
}

}  // namespace Net::Server
