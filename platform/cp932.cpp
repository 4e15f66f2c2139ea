#include "platform/cp932.h"

#include <array>
#include <cstddef>
#include <limits>

#include "platform/errors.h"

namespace platform::cp932 {
namespace {

#include "platform/cp932_table.inc"

// Rows of kDoubleByte: the lead bytes 0x81..0x9F, then 0xE0..0xFC.
inline std::size_t RowOf(unsigned char lead) {
    return lead < 0xE0 ? std::size_t{lead} - 0x81 : std::size_t{lead} - 0xE0 + 31;
}

// Decodes the character at bytes[i] into `c`; returns the number of bytes it took (1 or 2).
inline std::size_t DecodeOne(const unsigned char* bytes, std::size_t i, std::size_t n,
                             char16_t& c) {
    const unsigned char b = bytes[i];
    const char16_t single = kSingleByte[b];
    if (single != kLeadMark) {
        c = single;
        return 1;
    }
    if (i + 1 < n) {
        const char16_t pair = kDoubleByte[RowOf(b)][bytes[i + 1]];
        if (pair != 0) {
            c = pair;
            return 2;
        }
    }
    c = EscapeOf(b);
    return 1;
}

// The code of every UTF-16 unit: a value below 0x100 is one byte, anything else two bytes;
// kNoCode marks a unit the table cannot represent. Escapes map to the byte they stand for.
constexpr uint16_t kNoCode = 0xFFFF;

const std::array<uint16_t, 0x10000>& EncodeTable() {
    static const std::array<uint16_t, 0x10000> table = [] {
        std::array<uint16_t, 0x10000> t;
        t.fill(kNoCode);
        for (const auto& pair : kEncodePairs) t[pair[0]] = pair[1];
        for (unsigned b = 0x80; b <= 0xFF; ++b)
            t[EscapeOf(static_cast<unsigned char>(b))] = static_cast<uint16_t>(b);
        return t;
    }();
    return table;
}

}  // namespace

std::u16string Decode(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::u16string text(n, u'\0');
    std::size_t k = 0;
    for (std::size_t i = 0; i < n; ++k) i += DecodeOne(p, i, n, text[k]);
    text.resize(k);
    return text;
}

void DecodeWithSpans(std::string_view bytes, DecodedLine& out) {
    const std::size_t n = bytes.size();
    if (n > std::numeric_limits<uint32_t>::max()) throw PlatformError(ErrorNumber::Overflow);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    // Sized for the worst case (one character per byte) and cut back afterwards: no growth checks
    // in the loop, and a reused `out` keeps its capacity.
    out.text.resize(n);
    out.spans.resize(n + 1);
    char16_t* text = out.text.data();
    uint32_t* spans = out.spans.data();
    std::size_t k = 0;
    for (std::size_t i = 0; i < n; ++k) {
        spans[k] = static_cast<uint32_t>(i);
        i += DecodeOne(p, i, n, text[k]);
    }
    spans[k] = static_cast<uint32_t>(n);
    out.text.resize(k);
    out.spans.resize(k + 1);
}

std::string Encode(std::u16string_view text) {
    const auto& table = EncodeTable();
    std::string bytes;
    bytes.reserve(text.size() * 2);
    for (const char16_t c : text) {
        const uint16_t code = table[c];
        if (code == kNoCode) {
            bytes.push_back('?');
        } else if (code < 0x100) {
            bytes.push_back(static_cast<char>(code));
        } else {
            bytes.push_back(static_cast<char>(code >> 8));
            bytes.push_back(static_cast<char>(code & 0xFF));
        }
    }
    return bytes;
}

int EncodedLength(char16_t c) {
    const uint16_t code = EncodeTable()[c];
    return code != kNoCode && code >= 0x100 ? 2 : 1;
}

}  // namespace platform::cp932
