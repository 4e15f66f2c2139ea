// SPDX-License-Identifier: MIT
#pragma once
// The character codes that the forms' KeyPress handlers receive for the keys they act on.
#include <cstdint>

namespace ui {

inline constexpr std::int16_t kKeyAsciiEnter = 13;
inline constexpr std::int16_t kKeyAsciiEscape = 27;

}  // namespace ui
