// SPDX-License-Identifier: MIT
#pragma once
// The classes of log lines that the header file extraction tells apart.
//
// The online service frames each supplementary description with a start line and one of its menu
// prompts or download markers, and interleaves paging prompts that are not part of any text. The
// tests compare the trimmed line exactly, letter case included. Only U+0020 is trimmed: a line
// that begins with the full-width blank U+3000 is not a prompt of the service, so it is kept as
// text.
#include <string_view>

namespace core {

enum class HeaderLineKind {
    Skip,   // a paging or command prompt: never written, never changes the state
    Start,  // "補足説明：", which opens a block outside one
    End,    // a menu prompt or download marker, which closes a block inside one
    Text,   // anything else
};

// The line without its leading and trailing U+0020 blanks.
std::u16string_view TrimBlanks(std::u16string_view line);

// The class of an untrimmed, decoded line. Whether a start or end line has its meaning depends on
// the scan state, which the caller keeps.
HeaderLineKind ClassifyHeaderLine(std::u16string_view line);

}  // namespace core
