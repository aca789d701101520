#pragma once
// The game's thin facade over the engine log: one entry per call, no prefix or filter of its own.

#include <exception>
#include <string>

namespace Engine {
class Object;
}

namespace Core {

class BLog {
public:
    static void Print(std::string message);
    // `context` is the scene object or component the message concerns.
    static void Print(std::string message, const Engine::Object* context);
    static void Exception(const std::exception& error);
    static void Exception(const std::exception& error, const Engine::Object* context);
    static void Exception(std::exception_ptr error, const Engine::Object* context = nullptr);
    static void Error(std::string error);
};

}  // namespace Core
