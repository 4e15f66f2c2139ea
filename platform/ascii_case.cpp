// SPDX-License-Identifier: MIT
#include "platform/ascii_case.h"

#include <algorithm>

#include "platform/file_system.h"

namespace platform {
namespace {

bool IsAscii(std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool IsLetter(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

}  // namespace

std::string FoldAscii(std::string_view bytes) {
    // Most names are ASCII, and an ASCII name decodes to itself, byte for code unit; a directory
    // of many names is folded without decoding any of them.
    if (IsAscii(bytes)) {
        std::string folded(bytes);
        for (char& c : folded) c = FoldAscii(c);
        return folded;
    }
    // Decoding and encoding back is exact for any bytes, and folding changes ASCII letters only.
    return TextToHostName(FoldAscii(std::u16string_view(HostNameToText(std::string(bytes)))));
}

bool HasAsciiLetter(std::string_view bytes) {
    if (IsAscii(bytes)) return std::any_of(bytes.begin(), bytes.end(), IsLetter);
    const std::u16string text = HostNameToText(std::string(bytes));
    for (std::size_t i = 0; i < text.size(); i += CharacterLength(text, i)) {
        if (IsLetter(text[i])) return true;
    }
    return false;
}

}  // namespace platform
