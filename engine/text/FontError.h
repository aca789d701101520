#pragma once

#include <stdexcept>

namespace Engine {

// A font that cannot be used. The message names the font file and what was wrong with it.
class FontError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace Engine
