// SPDX-License-Identifier: MIT
#pragma once
// The WRD position fix of one line: every @LOCATE(x,y) becomes @LOCATE(y;x).
//
// Decisions are made on the decoded characters, since in code page 932 a trail byte can be "@"
// (a full-width blank is 0x81 0x40); the rebuilt line is made of the original bytes of its
// pieces and the one new ";", so nothing else in the line changes. Positions are not limited to
// 16 bits, and the search moves forward through the line, so it always ends.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/cp932.h"

namespace core {

class LocateFix {
  public:
    // Rewrites the commands of `line` (its bytes, without line end) in place, calling
    // `afterEach` after every rewritten command. Returns the number of commands rewritten.
    std::uint64_t Apply(std::string& line, const std::function<void()>& afterEach);

  private:
    void Rebuild(std::string& line, std::size_t at, std::size_t comma, std::size_t paren);

    platform::cp932::DecodedLine decoded_;
    std::u16string textScratch_;
    std::string bytesScratch_;
    std::vector<std::uint32_t> lengthScratch_;
};

}  // namespace core
