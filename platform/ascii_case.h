// SPDX-License-Identifier: MIT
#pragma once
// The program's one letter-case rule, for every comparison of names: lookups, patterns, filters,
// backup names and the terminal front end all fold through here.
//
// Only A..Z and a..z have a case; a wider folding would merely make distinct host names collide.
// A name is read as the view decodes it (platform/file_system.h, HostNameToText): in valid UTF-8
// every ASCII letter is one, while in a name held as code page 932 bytes (escapes U+DC00 + byte)
// an escaped lead byte makes the code unit after it its trail byte, which is half of a character
// and has no case even where it looks like a letter (83 41 is one katakana, 83 61 another).
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// One character, a drive letter for instance, with nothing before it.
constexpr char16_t FoldAscii(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
}

constexpr char FoldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}

// The escape of a code page 932 lead byte (0x81..0x9F, 0xE0..0xFC) in a name's text.
constexpr bool IsEscapedLeadByte(char16_t c) {
    return (c >= 0xDC81 && c <= 0xDC9F) || (c >= 0xDCE0 && c <= 0xDCFC);
}

// The number of code units of the character at text[i]: a surrogate pair, and an escaped lead
// byte with its trail byte, are one character each.
constexpr std::size_t CharacterLength(std::u16string_view text, std::size_t i) {
    const char16_t c = text[i];
    if (i + 1 >= text.size()) return 1;
    if (IsEscapedLeadByte(c)) return 2;
    const char16_t next = text[i + 1];
    return (c >= 0xD800 && c <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF) ? 2 : 1;
}

// Changes every letter of `text` from `from` on by `change` (one code unit in, one out), where it
// stands; trail bytes are left alone.
template <typename Change>
void ChangeLettersIn(std::u16string& text, std::size_t from, Change change) {
    for (std::size_t i = from; i < text.size(); ++i) {
        if (IsEscapedLeadByte(text[i])) {
            ++i;  // its trail byte stays as it is
            continue;
        }
        text[i] = change(text[i]);
    }
}

// The same on a copy of `text`.
template <typename Change>
std::u16string ChangeLetters(std::u16string_view text, Change change) {
    std::u16string out(text);
    ChangeLettersIn(out, 0, change);
    return out;
}

inline void FoldAsciiIn(std::u16string& text, std::size_t from = 0) {
    ChangeLettersIn(text, from, [](char16_t c) { return FoldAscii(c); });
}

inline std::u16string FoldAscii(std::u16string_view text) {
    std::u16string out(text);
    FoldAsciiIn(out);
    return out;
}

// FoldAscii(a) == FoldAscii(b), without making either.
constexpr bool EqualFolded(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (IsEscapedLeadByte(a[i]) || IsEscapedLeadByte(b[i])) {
            // A lead byte and its trail byte are compared as they are.
            if (a[i] != b[i]) return false;
            if (i + 1 < a.size() && a[i + 1] != b[i + 1]) return false;
            ++i;
            continue;
        }
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    }
    return true;
}

// A host name's bytes, folded as its text would be: the bytes of FoldAscii(HostNameToText(bytes)).
std::string FoldAscii(std::string_view bytes);

// True when folding could change the host name, that is when it holds a letter.
bool HasAsciiLetter(std::string_view bytes);

}  // namespace platform
