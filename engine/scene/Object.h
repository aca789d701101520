#pragma once
// Common base of scene objects and components: what the log and checked references need.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace Engine {

template <class T>
class Ref;

class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();
    // "Root/Child/Leaf" for a scene object; "Root/Child:TypeName" for a component.
    virtual std::string Path() const = 0;
    bool IsDestroyRequested() const { return _destroyRequested; }

protected:
    bool _destroyRequested = false;
    friend class World;

    // Every reference to this object reads as missing from now on. The world calls it just before
    // it frees the object, so that no reference reaches one half destroyed; the destructor
    // calls it last for an object the world never owned.
    void RetireRefs() const;

private:
    template <class T>
    friend class Ref;
    friend class SceneObject;
    // The generation slot the references to this object read; taken by the first one. Null
    // once retired: no new reference can be made to an object that is going.
    uint32_t* RefSlot() const;

    mutable uint32_t* _refSlot = nullptr;
    mutable bool _refsRetired = false;
};

// Raised by using a reference whose target is missing or already destroyed.
class MissingReferenceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace Engine
