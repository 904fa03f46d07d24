/*
 * Holds one stop token per thread; each scope saves the token it displaces and restores it on
 * exit, so scopes must nest.
 */
#include "framework/base/scheduling/ThreadStop.h"

#include <utility>

namespace Net {

namespace {
thread_local std::stop_token t_stopToken;
}

std::stop_token CurrentThreadStopToken() {
    return t_stopToken;
}

ScopedThreadStopToken::ScopedThreadStopToken(std::stop_token token) : previous_(std::move(t_stopToken)) {
    t_stopToken = std::move(token);
}

ScopedThreadStopToken::~ScopedThreadStopToken() {
    t_stopToken = std::move(previous_);
}

}  // namespace Net
