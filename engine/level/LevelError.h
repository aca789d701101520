#pragma once

#include <stdexcept>
#include <string>

namespace Engine {

// A level that cannot be built. The message names the file, the object path and the field.
class LevelError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace Engine
