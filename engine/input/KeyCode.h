#pragma once
// Device-neutral key codes: printable keys are their lower-case ASCII code, the rest from 256.

#include <cstdint>

namespace Engine {

// clang-format off
enum class KeyCode : int32_t {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,
    Space = 32,
    Alpha0 = 48, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    A = 97, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    UpArrow = 256,
    DownArrow = 257,
    LeftArrow = 258,
    RightArrow = 259,
    LeftShift = 260,
    RightShift = 261,
    LeftControl = 262,
    RightControl = 263,
    LeftAlt = 264,
    RightAlt = 265,
    Delete = 266,
    Home = 267,
    End = 268,
    PageUp = 269,
    PageDown = 270,
    F1 = 271, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
};
// clang-format on

// Codes are below this; anything else is not a key.
inline constexpr int32_t KeyCodeCount = 512;

}  // namespace Engine
