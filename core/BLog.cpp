/*
 * Forwards each call straight to the engine log, moving message texts and handing the context
 * pointer on unchanged.
 */
#include "core/BLog.h"

#include "engine/log/Log.h"

namespace Core {

void BLog::Print(std::string message) { Engine::Log::Information(std::move(message)); }
void BLog::Print(std::string message, const Engine::Object* context) {
    Engine::Log::Information(std::move(message), context);
}
void BLog::Exception(const std::exception& error) { Engine::Log::Exception(error); }
void BLog::Exception(const std::exception& error, const Engine::Object* context) {
    Engine::Log::Exception(error, context);
}
// Lets a catch (...) block log a failure of unknown type through std::current_exception, as Field
// does for its subscribers.
void BLog::Exception(std::exception_ptr error, const Engine::Object* context) {
    Engine::Log::Exception(error, context);
}
void BLog::Error(std::string error) { Engine::Log::Error(std::move(error)); }

}  // namespace Core
