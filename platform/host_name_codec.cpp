// SPDX-License-Identifier: MIT
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/cp932.h"
#include "platform/errors.h"
#include "platform/file_system.h"

// Host names are arbitrary bytes. Valid UTF-8 becomes UTF-16; every other byte (always 0x80..0xFF,
// since ASCII is valid) becomes one of the 128 escape code units U+DC80..U+DCFF, the same escapes
// that file text uses. Such lone low surrogates never come out of valid UTF-8, so encoding them
// back to their bytes makes the round trip exact for any name.
//
// A backslash byte is escaped as well, as U+DC5C (U+DC00 + byte like the others): in a
// drive-letter path it would split the name in two, and Shift_JIS names on a POSIX host hold it
// as the second byte of characters such as ソ (0x83 0x5C).

namespace platform {
namespace {

constexpr char16_t kBackslashEscape = 0xDC5C;

// The length of the valid UTF-8 sequence at bytes[i] and its code point, or 0 when the byte there
// does not start one (overlong forms, surrogates and values past U+10FFFF are not valid).
std::size_t DecodeOne(const std::string& bytes, std::size_t i, char32_t& out) {
    const auto b0 = static_cast<unsigned char>(bytes[i]);
    if (b0 < 0x80) {
        out = b0;
        return 1;
    }
    std::size_t length;
    char32_t value;
    char32_t minimum;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
        value = b0 & 0x1Fu;
        minimum = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        value = b0 & 0x0Fu;
        minimum = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        value = b0 & 0x07u;
        minimum = 0x10000;
    } else {
        return 0;
    }
    if (i + length > bytes.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto b = static_cast<unsigned char>(bytes[i + k]);
        if ((b & 0xC0u) != 0x80u) return 0;
        value = (value << 6) | (b & 0x3Fu);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    out = value;
    return length;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0u | (c >> 6));
        out += static_cast<char>(0x80u | (c & 0x3Fu));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0u | (c >> 12));
        out += static_cast<char>(0x80u | ((c >> 6) & 0x3Fu));
        out += static_cast<char>(0x80u | (c & 0x3Fu));
    } else {
        out += static_cast<char>(0xF0u | (c >> 18));
        out += static_cast<char>(0x80u | ((c >> 12) & 0x3Fu));
        out += static_cast<char>(0x80u | ((c >> 6) & 0x3Fu));
        out += static_cast<char>(0x80u | (c & 0x3Fu));
    }
}

// Nearly every name is ASCII, which both directions map one to one (but for the backslash byte).
bool IsPlainAscii(std::string_view bytes) {
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80 || c == '\\') return false;
    }
    return true;
}

bool IsAsciiText(std::u16string_view text) {
    for (const char16_t c : text) {
        if (c >= 0x80) return false;
    }
    return true;
}

}  // namespace

std::u16string HostNameToText(const std::string& bytes) {
    if (IsPlainAscii(bytes)) return std::u16string(bytes.begin(), bytes.end());
    std::u16string text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        if (bytes[i] == '\\') {
            text += kBackslashEscape;
            ++i;
            continue;
        }
        char32_t c = 0;
        const std::size_t length = DecodeOne(bytes, i, c);
        if (length == 0) {
            text += cp932::EscapeOf(static_cast<unsigned char>(bytes[i]));
            ++i;
            continue;
        }
        if (c >= 0x10000) {
            const char32_t v = c - 0x10000;
            text += static_cast<char16_t>(0xD800 + (v >> 10));
            text += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
        } else {
            text += static_cast<char16_t>(c);
        }
        i += length;
    }
    return text;
}

std::string TextToHostName(const std::u16string& text) {
    if (IsAsciiText(text)) return std::string(text.begin(), text.end());
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (cp932::IsEscape(c)) {
            bytes += static_cast<char>(cp932::EscapedByte(c));
        } else if (c == kBackslashEscape) {
            bytes += '\\';
        } else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                   text[i + 1] <= 0xDFFF) {
            const char32_t high = c - 0xD800u;
            const char32_t low = text[i + 1] - 0xDC00u;
            AppendUtf8(bytes, 0x10000 + ((high << 10) | low));
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            // A lone surrogate that is no escape names nothing a host could hold; writing it as
            // some byte sequence would make one text stand for a different file.
            throw PlatformError(ErrorNumber::BadFileName, text);
        } else {
            AppendUtf8(bytes, c);
        }
    }
    return bytes;
}

}  // namespace platform
