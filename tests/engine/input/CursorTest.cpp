/*
 * Checks that Cursor keeps the last lock mode and passes it to an installed applier, first at
 * installation and then on each later change.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/Cursor.h"
#include "engine/scene/Services.h"

namespace {

using Engine::Cursor;
using Engine::CursorLockMode;

TEST(CursorTest, TheApplierHearsTheCurrentModeWhenInstalledAndEveryChangeAfter) {
    Engine::Services services;
    Cursor::SetLockState(CursorLockMode::Locked);
    std::vector<CursorLockMode> told;
    Cursor::SetApplier([&](CursorLockMode mode) { told.push_back(mode); });
    Cursor::SetLockState(CursorLockMode::Confined);
    Cursor::SetLockState(CursorLockMode::None);
    // The applier holds `told` by reference, so it has to be removed before that vector goes out
    // of scope. The next mode then reaches LockState but not `told`.
    Cursor::SetApplier(nullptr);
    Cursor::SetLockState(CursorLockMode::Locked);  // remembered without an applier
    EXPECT_EQ(told, (std::vector<CursorLockMode>{CursorLockMode::Locked, CursorLockMode::Confined,
                                                 CursorLockMode::None}));
    EXPECT_EQ(Cursor::LockState(), CursorLockMode::Locked);
}

}  // namespace
