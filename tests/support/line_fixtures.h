// SPDX-License-Identifier: MIT
#pragma once
// Text files made of many numbered lines, and what the newline conversion makes of them, for
// fixtures large enough that a batch works on them piece by piece.
#include <cstddef>
#include <string>

namespace testing_support {

// `count` lines, each `text`, its number from 0 and `end`: NumberedLines(2, "line ", "\r") is
// "line 0\rline 1\r".
std::string NumberedLines(std::size_t count, const std::string& text, const std::string& end);

// Text whose lines end in a CR alone, with an LF after every CR, as the conversion writes it.
std::string Crlf(const std::string& crOnly);

}  // namespace testing_support
