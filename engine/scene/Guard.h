#pragma once
// Runs one step of one component: a failure that escapes it is logged at exception level with
// the component as context, and the caller goes on with the next one.

#include <exception>
#include <utility>

#include "engine/log/Log.h"

namespace Engine {

template <class F>
bool RunGuarded(const Object* context, F&& step) noexcept {
    try {
        std::forward<F>(step)();
        return true;
    } catch (...) {
        Log::Exception(std::current_exception(), context);
        return false;
    }
}

}  // namespace Engine
