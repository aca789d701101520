#pragma once
// Common base of scene objects and components: what the log and checked references need.

#include <memory>
#include <stdexcept>
#include <string>

namespace Engine {

class Object {
public:
    virtual ~Object() = default;
    // "Root/Child/Leaf" for a scene object; "Root/Child:TypeName" for a component.
    virtual std::string Path() const = 0;
    bool IsDestroyRequested() const { return _destroyRequested; }

protected:
    bool _destroyRequested = false;
    friend class World;
};

// Raised by using a reference whose target is missing or already destroyed.
class MissingReferenceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace Engine
