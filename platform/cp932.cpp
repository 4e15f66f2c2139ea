// SPDX-License-Identifier: MIT
#include "platform/cp932.h"

#include <array>
#include <cstddef>
#include <limits>

#include "platform/errors.h"

namespace platform::cp932 {
namespace {

#include "platform/cp932_table.inc"

constexpr std::size_t kLeadCount = sizeof kDoubleByte / sizeof kDoubleByte[0];

// kFirst: the character of a byte on its own, or the escape of a lead byte (which is what a lead
// byte stands for when no valid trail byte follows).
constexpr std::array<char16_t, 256> kFirst = [] {
    std::array<char16_t, 256> t{};
    for (unsigned b = 0; b < 256; ++b)
        t[b] =
            kSingleByte[b] == kLeadMark ? EscapeOf(static_cast<unsigned char>(b)) : kSingleByte[b];
    return t;
}();

// kPairs: row 0 is all zero, for the bytes that lead nothing; rows 1.. are kDoubleByte's rows.
// kRow: the row of each byte. So every byte and the next can be looked up without a test.
constexpr std::array<uint8_t, 256> kRow = [] {
    std::array<uint8_t, 256> t{};
    uint8_t row = 0;
    for (unsigned b = 0; b < 256; ++b)
        if (kSingleByte[b] == kLeadMark) t[b] = ++row;
    return t;
}();
static_assert(kRow[0xFC] == kLeadCount);

constexpr bool NoTrailBelow(unsigned lowest) {
    for (std::size_t r = 0; r < kLeadCount; ++r)
        for (unsigned trail = 0; trail < lowest; ++trail)
            if (kDoubleByte[r][trail] != 0) return false;
    return true;
}
static_assert(NoTrailBelow(kLowestTrailByte));

struct PairTable {
    char16_t rows[kLeadCount + 1][256];
};
constexpr PairTable kPairs = [] {
    PairTable t{};
    for (std::size_t r = 0; r < kLeadCount; ++r)
        for (std::size_t trail = 0; trail < 256; ++trail)
            t.rows[r + 1][trail] = kDoubleByte[r][trail];
    return t;
}();

// Decodes bytes[0..n) into text[] (room for n units); with spans, also records each character's
// offset. Returns the number of characters. ASCII is tested first: it is most of a WRD file, and
// runs of it and of double-byte text keep the branches predictable. (A branch-free form that
// selects with masks was measured slower: it puts the next position behind the byte's own test.)
template <bool kWithSpans>
inline std::size_t DecodeInto(const unsigned char* bytes, std::size_t n, char16_t* text,
                              uint32_t* spans) {
    std::size_t i = 0;
    std::size_t k = 0;
    while (i + 1 < n) {
        const unsigned char b = bytes[i];
        if constexpr (kWithSpans) spans[k] = static_cast<uint32_t>(i);
        if (b < 0x80) {
            text[k++] = b;
            ++i;
            continue;
        }
        const char16_t pair = kPairs.rows[kRow[b]][bytes[i + 1]];
        text[k++] = pair != 0 ? pair : kFirst[b];
        i += pair != 0 ? 2 : 1;
    }
    if (i < n) {
        if constexpr (kWithSpans) spans[k] = static_cast<uint32_t>(i);
        text[k++] = kFirst[bytes[i]];
    }
    return k;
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
    std::u16string text(bytes.size(), u'\0');
    text.resize(DecodeInto<false>(reinterpret_cast<const unsigned char*>(bytes.data()),
                                  bytes.size(), text.data(), nullptr));
    return text;
}

char16_t DecodeFirst(std::string_view bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    if (b[0] < 0x80) return b[0];
    if (bytes.size() >= 2) {
        const char16_t pair = kPairs.rows[kRow[b[0]]][b[1]];
        if (pair != 0) return pair;
    }
    return kFirst[b[0]];
}

void DecodeWithSpans(std::string_view bytes, DecodedLine& out) {
    const std::size_t n = bytes.size();
    if (n > std::numeric_limits<uint32_t>::max()) throw PlatformError(ErrorNumber::Overflow);
    // Sized for the worst case (one character per byte) and cut back afterwards: no growth checks
    // in the loop, and a reused `out` keeps its capacity.
    out.text.resize(n);
    out.spans.resize(n + 1);
    const std::size_t k = DecodeInto<true>(reinterpret_cast<const unsigned char*>(bytes.data()), n,
                                           out.text.data(), out.spans.data());
    out.spans[k] = static_cast<uint32_t>(n);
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

bool IsLeadByte(unsigned char b) {
    return kRow[b] != 0;
}

bool IsPair(unsigned char lead, unsigned char trail) {
    return kPairs.rows[kRow[lead]][trail] != 0;
}

std::size_t BoundaryAtOrAfter(std::string_view text, std::size_t boundary, std::size_t target) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = boundary;
    while (i < target) {
        const unsigned char b = bytes[i];
        if (b < 0x80 || i + 1 == n) {
            ++i;
        } else {
            i += kPairs.rows[kRow[b]][bytes[i + 1]] != 0 ? std::size_t{2} : std::size_t{1};
        }
    }
    return i;
}

void PieceDecoder::Decode(std::string_view piece, std::u16string& out) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(piece.data());
    const std::size_t n = piece.size();
    std::size_t i = 0;
    if (waiting_ >= 0 && n > 0) {
        const auto lead = static_cast<unsigned char>(waiting_);
        const char16_t pair = kPairs.rows[kRow[lead]][bytes[0]];
        out += pair != 0 ? pair : kFirst[lead];
        i = pair != 0 ? 1 : 0;
        waiting_ = -1;
    }
    // All but a lead byte at the very end decode as Decode does; that one waits.
    std::size_t end = n;
    if (i < n && kRow[bytes[n - 1]] != 0 && BoundaryAtOrAfter(piece, i, n - 1) == n - 1) {
        waiting_ = bytes[n - 1];
        end = n - 1;
    }
    const std::size_t start = out.size();
    out.resize(start + (end - i));
    out.resize(start + DecodeInto<false>(bytes + i, end - i, out.data() + start, nullptr));
}

void PieceDecoder::Finish(std::u16string& out) {
    if (waiting_ >= 0) out += kFirst[static_cast<unsigned char>(waiting_)];
    waiting_ = -1;
}

int EncodedLength(char16_t c) {
    const uint16_t code = EncodeTable()[c];
    return code != kNoCode && code >= 0x100 ? 2 : 1;
}

}  // namespace platform::cp932
