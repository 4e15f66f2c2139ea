#pragma once
// Code page 932 (the Windows table of Shift_JIS) to and from UTF-16, without loss.
//
// Every byte sequence decodes: a byte that does not start a valid character of the table (and the
// lead byte of a pair whose trail byte is not valid) decodes to the escape U+DC80 + byte, and
// encoding maps each escape back to its byte. So Encode(Decode(b)) == b for any bytes b. Where the
// table maps several codes to one character (NEC and IBM extensions), Encode takes the code that
// Windows prefers. Text is held as std::u16string: the table only reaches the BMP, so one code
// unit is one character.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::cp932 {

// The first of the 128 escape code units; U+DC80 + byte stands for a byte that is not text.
inline constexpr char16_t kEscapeBase = 0xDC80;

std::u16string Decode(std::string_view bytes);

// Decodes and records where each character came from: spans[i] is the byte offset of character i,
// and spans[text.size()] is bytes.size(). A rebuilt line can thus be made of original bytes.
struct DecodedLine {
    std::u16string text;
    std::vector<uint32_t> spans;
};
void DecodeWithSpans(std::string_view bytes, DecodedLine& out);

// Encodes text; a character that the table cannot represent becomes '?' (0x3F), as Windows does.
std::string Encode(std::u16string_view text);

// The number of bytes a character occupies when encoded (1 or 2).
int EncodedLength(char16_t c);

}  // namespace platform::cp932
