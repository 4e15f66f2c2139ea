// SPDX-License-Identifier: MIT
#pragma once
// Code page 932 (the Windows table of Shift_JIS) to and from UTF-16, without loss.
//
// Every byte sequence decodes: a byte that does not start a valid character of the table (and the
// lead byte of a pair that is not a code of the table) decodes to the escape of that byte, and
// the byte after such a lead byte is decoded afresh, so a CR, an LF or an ASCII character there
// stays itself. Encoding maps each escape back to its byte.
//
// Where the table maps several codes to one character (NEC row 13, the NEC-selected IBM
// extensions 0xED40..0xEEFC and the IBM extensions 0xFA40..0xFC4B), Encode takes the code Windows
// prefers: JIS X 0208 first, then NEC row 13, then the IBM extension (U+2252 is 0x81E0, U+2160 is
// 0x8754, U+2170 is 0xFA40, U+FFE2 is 0x81CA). So Encode(Decode(b)) == b for any bytes b that hold
// none of the 398 codes Windows does not prefer; each of those comes back as the code preferred.
// Code that must write back exactly what it read uses the byte spans of DecodeWithSpans.
//
// Text is held as std::u16string: the table only reaches the BMP, so one code unit is one
// character.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::cp932 {

// The first of the 128 escape code units U+DC80..U+DCFF: U+DC80 + (byte - 0x80) stands for a byte
// 0x80..0xFF that is not text (the convention of lone low surrogates also used for host names).
// Every byte that can fail to decode in code page 932 is a lead byte, so 0x80 and above.
inline constexpr char16_t kEscapeBase = 0xDC80;

constexpr bool IsEscape(char16_t c) {
    return c >= kEscapeBase && c <= 0xDCFF;
}
constexpr char16_t EscapeOf(unsigned char byte) {
    return static_cast<char16_t>(kEscapeBase + (byte - 0x80));  // byte >= 0x80
}
constexpr unsigned char EscapedByte(char16_t escape) {
    return static_cast<unsigned char>(escape - kEscapeBase + 0x80);
}

std::u16string Decode(std::string_view bytes);
// The first character that `bytes` (not empty) decode to: Decode(bytes).front(), from a byte or
// two.
char16_t DecodeFirst(std::string_view bytes);

// Decodes and records where each character came from: spans[i] is the byte offset of character i,
// and spans[text.size()] is bytes.size(). A rebuilt line can thus be made of original bytes.
// `out` is reused, so decoding line after line allocates only when a line is longer than before.
// Throws PlatformError (Overflow) for more than 4 GiB of bytes, which the spans cannot count.
struct DecodedLine {
    std::u16string text;
    std::vector<uint32_t> spans;
};
void DecodeWithSpans(std::string_view bytes, DecodedLine& out);

// No pair of the table has a trail byte below this one, so a byte below it is always a character
// of its own (an ASCII character that decodes to itself), wherever it stands: "," and ")" can be
// found in the bytes without decoding, while "@" (0x40) and the letters can be trail bytes.
inline constexpr unsigned char kLowestTrailByte = 0x40;

// True for a byte that starts a pair when one of its trail bytes follows it.
bool IsLeadByte(unsigned char b);
// True when `lead` and `trail` are one character of the table.
bool IsPair(unsigned char lead, unsigned char trail);

// The first character boundary at or after `target` (at most bytes.size()), found by walking the
// characters from `boundary`, which must be one and lie at or before `target`. A target that is
// the second byte of a double-byte character gives the boundary after it. The walk decodes as
// Decode does, so repeated calls with growing targets cost one pass over the bytes in all.
std::size_t BoundaryAtOrAfter(std::string_view bytes, std::size_t boundary, std::size_t target);

// Decodes bytes that arrive in pieces exactly as Decode decodes them joined: a lead byte at the end
// of a piece waits for the first byte of the next one.
class PieceDecoder {
  public:
    // Appends the characters that the bytes so far complete to `out`.
    void Decode(std::string_view piece, std::u16string& out);
    // At the end of the bytes: a lead byte still waiting stands for its escape.
    void Finish(std::u16string& out);

  private:
    int waiting_ = -1;  // the lead byte at the end of the last piece, if any
};

// Encodes text; a character that the table cannot represent becomes '?' (0x3F), as Windows does.
std::string Encode(std::u16string_view text);

// The number of bytes a character occupies when encoded (1 or 2).
int EncodedLength(char16_t c);

}  // namespace platform::cp932
