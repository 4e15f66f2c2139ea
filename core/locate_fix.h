// SPDX-License-Identifier: MIT
#pragma once
// The WRD position fix of one line: every @LOCATE(x,y) becomes @LOCATE(y;x).
//
// Decisions are made on characters, since in code page 932 a trail byte can be "@" (a full-width
// blank is 0x81 0x40), but the line is never decoded: "," and ")" are bytes that no double-byte
// character holds, so only an "@" that starts a candidate prefix needs a walk over the characters
// before it to show that it is a character of its own, and that walk only ever moves forward.
// The rebuild exchanges the two values within the line's own bytes and turns one "," into ";",
// so nothing else in the line changes and the line needs no memory besides its own. Positions are
// not limited to 16 bits, and the search moves forward through the line, so it always ends.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace core {

class LocateFix {
  public:
    // Rewrites the commands of `line` (its bytes, without line end) in place, calling
    // `afterEach` after every rewritten command. Returns the number of commands rewritten.
    std::uint64_t Apply(std::string& line, const std::function<void()>& afterEach);
    // The same for the rest of a line whose first part went by unchanged: `start` is 1 when the
    // first byte is the second of a character that began in that part, 0 otherwise.
    std::uint64_t Apply(char* line, std::size_t size, std::size_t start,
                        const std::function<void()>& afterEach);
};

}  // namespace core
