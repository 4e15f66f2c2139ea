// SPDX-License-Identifier: MIT
#pragma once
// How a position command begins, for both readers of it: the one of a line held whole and the
// one of a line read in pieces.
#include <string_view>

#include "platform/ascii_case.h"

namespace core {

inline constexpr std::string_view kLocatePrefix = "@LOCATE(";

// Whether `bytes`, which begins with the "@" and holds at least kLocatePrefix.size() bytes, goes
// on to spell "LOCATE(", letters in either case. After a character of its own, ASCII bytes are
// characters of their own too, so this is a comparison of characters.
inline bool LocatePrefixFollows(std::string_view bytes) {
    for (std::size_t i = 1; i < kLocatePrefix.size(); ++i) {
        if (platform::FoldAscii(bytes[i]) != platform::FoldAscii(kLocatePrefix[i])) return false;
    }
    return true;
}

}  // namespace core
