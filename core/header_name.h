// SPDX-License-Identifier: MIT
#pragma once
// The name of a header file, as the lines of its block announce the downloaded file.
//
// A line qualifies when it holds exactly one "." and that dot is not its first character; the name
// is the part of the (at most eight) characters before the dot that follows the last name
// separator, with ".doc" appended. The separators include "\", "/" and ".", so a derived name is
// always one path component that holds no dot before its ".doc": it can neither climb out of the
// output directory nor be "." or "..". Names are taken from the decoded line, character by
// character: a double-byte character whose second byte happens to be "\" is one character and no
// separator. Control characters and the other signs that a file name must not hold are left in
// the name on purpose, so that the file system refuses it instead of a shortened name being made.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/cp932.h"

namespace core {

// True for the 21 characters after the last of which a derived name begins.
bool IsNameSeparator(char16_t c);

// The header file name that `line` (untrimmed, decoded) gives, or none when it does not qualify.
std::optional<std::u16string> DeriveHeaderName(std::u16string_view line);

// The same name from a line that arrives in pieces (its bytes, untrimmed), holding no more of it
// than the eight characters before the first dot.
class StreamedHeaderName {
  public:
    void Feed(std::string_view piece);
    // At the end of the line: what DeriveHeaderName gives for the whole line.
    std::optional<std::u16string> Finish();

  private:
    void Take(std::u16string_view text);

    platform::cp932::PieceDecoder decoder_;
    std::u16string decoded_;
    std::u16string stem_;       // the last characters before the first dot, at most eight
    std::uint64_t before_ = 0;  // characters before the first dot, so far
    bool dot_ = false;          // the first dot has been seen
    bool secondDot_ = false;
};

}  // namespace core
