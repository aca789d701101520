/*
 * Keeps the pointer's lock mode in the current services and passes it to the applier, if there is
 * one. The mode is stored before the applier runs, so an applier that reads it sees the new value.
 */
#include "engine/input/Cursor.h"

#include "engine/scene/Services.h"

namespace Engine {

namespace {
struct CursorState {
    CursorLockMode mode = CursorLockMode::None;
    Cursor::Applier applier;
};
CursorState& State() { return Services::Current().Get<CursorState>(); }
}  // namespace

CursorLockMode Cursor::LockState() { return State().mode; }

void Cursor::SetLockState(CursorLockMode mode) {
    State().mode = mode;
    if (State().applier) State().applier(mode);
}

void Cursor::SetApplier(Applier applier) {
    State().applier = std::move(applier);
    if (State().applier) State().applier(State().mode);
}

}  // namespace Engine
