// SPDX-License-Identifier: MIT
#pragma once
// The classes of log lines that the header file extraction tells apart.
//
// The online service frames each supplementary description with a start line and one of its menu
// prompts or download markers, and interleaves paging prompts that are not part of any text. The
// tests compare the trimmed line exactly, letter case included. Only U+0020 is trimmed: a line
// that begins with the full-width blank U+3000 is not a prompt of the service, so it is kept as
// text.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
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

// False only for the bytes of a line that cannot be the start line, so that a scan outside a block
// need not decode the lines that cannot open one. Each of the start line's five characters has one
// encoding in code page 932, and only blanks may stand around it, so any line that decodes to it
// holds its bytes as they are.
bool MayBeStartLine(std::string_view bytes);

// False only for the bytes of a line that can be no skip, start or end line, told by its first
// character after the blanks: what a block's text mostly is, which needs no decoding to be
// classified. (Blanks are U+0020 and byte 0x20, which no two-byte character holds, so the first
// other byte begins the first character of the trimmed text.)
bool MayBeMarkedLine(std::string_view bytes);

// The class of a line that is read in pieces, because it is too long to be held whole.
//
// No start, end or skip line is long once trimmed, so the head of a line decides: it is taken
// until its trimmed text is longer than kHeld bytes (then it is a skip line if it begins as one,
// text otherwise) or until the line ends (then its trimmed text is all held, and classified as a
// short line is). Blanks around the held bytes are only counted, so a line of any length costs
// kHeld bytes, and what was taken can be given back for writing exactly as it was read.
class LineHead {
  public:
    static constexpr std::size_t kHeld = 256;

    // Takes bytes of `piece` while the class is open; returns how many it took: all of them,
    // unless the class became known within the piece.
    std::size_t Take(std::string_view piece);
    bool Known() const { return known_; }
    // The class: once Known(), a skip line or text; at the end of the line, any class.
    HeaderLineKind Kind() const;
    // Hands the bytes taken so far, as read, to `put` in pieces.
    void Replay(const std::function<void(std::string_view)>& put) const;

  private:
    std::uint64_t leading_ = 0;   // blanks before the first other byte
    std::string held_;            // from the first to the last byte that is not a blank
    std::uint64_t trailing_ = 0;  // blanks after the last such byte
    bool known_ = false;
    bool skip_ = false;
};

}  // namespace core
