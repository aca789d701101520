/*
 * Each read forwards to the current InputSystem and returns the state settled at the start of the
 * frame, so repeated reads within a frame agree. The null test comes first: with no system, the
 * reads give false, or (0, 0) for the pointer.
 */
#include "engine/input/Input.h"

#include "engine/input/InputSystem.h"

namespace Engine {

bool Input::GetKey(KeyCode key) {
    return InputSystem::Current() && InputSystem::Current()->GetKey(key);
}
bool Input::GetKeyDown(KeyCode key) {
    return InputSystem::Current() && InputSystem::Current()->GetKeyDown(key);
}
bool Input::GetButton(std::string_view name) {
    return InputSystem::Current() && InputSystem::Current()->GetButton(name);
}
bool Input::GetButtonDown(std::string_view name) {
    return InputSystem::Current() && InputSystem::Current()->GetButtonDown(name);
}
glm::vec2 Input::PointerPosition() {
    return InputSystem::Current() ? InputSystem::Current()->PointerPosition() : glm::vec2(0.0f);
}
bool Input::GetPointerButton() {
    return InputSystem::Current() && InputSystem::Current()->GetPointerButton();
}
bool Input::GetPointerButtonDown() {
    return InputSystem::Current() && InputSystem::Current()->GetPointerButtonDown();
}

}  // namespace Engine
