// SPDX-License-Identifier: MIT
#include "core/header_name.h"

#include <cstdint>

#include "core/header_lines.h"

namespace core {

namespace {

constexpr std::u16string_view kSeparators = u" =|\\[]+;:*<>,.?/\uFF1A\u3010\u3011\u300E\u300F";
static_assert(kSeparators.size() == 21);

// The file names of the service's era had at most eight characters before the dot.
constexpr std::size_t kStemLength = 8;

// The ASCII separators as bits of a 128-bit set, for the one test per character of a stem.
struct AsciiSet {
    std::uint64_t bits[2] = {0, 0};
    constexpr explicit AsciiSet(std::u16string_view chars) {
        for (const char16_t c : chars) {
            if (c < 128) bits[c >> 6] |= std::uint64_t{1} << (c & 63);
        }
    }
    constexpr bool Holds(char16_t c) const { return c < 128 && ((bits[c >> 6] >> (c & 63)) & 1); }
};

constexpr AsciiSet kAsciiSeparators(kSeparators);

}  // namespace

bool IsNameSeparator(char16_t c) {
    if (c < 128) return kAsciiSeparators.Holds(c);
    return kSeparators.find(c) != std::u16string_view::npos;
}

namespace {

// Steps 3 to 5 of the derivation, on the characters before the dot (at most eight of them).
std::u16string NameFromStem(std::u16string_view stem) {
    stem = TrimBlanks(stem);
    for (std::size_t i = stem.size(); i > 0; --i) {
        if (IsNameSeparator(stem[i - 1])) {
            stem.remove_prefix(i);
            break;
        }
    }
    std::u16string name(stem);
    name += u".doc";
    return name;
}

}  // namespace

std::optional<std::u16string> DeriveHeaderName(std::u16string_view line) {
    const std::size_t dot = line.find(u'.');
    if (dot == std::u16string_view::npos || dot == 0) return std::nullopt;
    if (line.find(u'.', dot + 1) != std::u16string_view::npos) return std::nullopt;

    const std::size_t from = dot > kStemLength ? dot - kStemLength : 0;
    return NameFromStem(line.substr(from, dot - from));
}

void StreamedHeaderName::Feed(std::string_view piece) {
    if (secondDot_) return;
    decoded_.clear();
    decoder_.Decode(piece, decoded_);
    Take(decoded_);
}

void StreamedHeaderName::Take(std::u16string_view text) {
    if (!dot_) {
        const std::size_t dot = text.find(u'.');
        const std::u16string_view before = text.substr(0, dot);
        before_ += before.size();
        if (before.size() >= kStemLength) {
            stem_.assign(before.substr(before.size() - kStemLength));
        } else {
            stem_.append(before);
            if (stem_.size() > kStemLength) stem_.erase(0, stem_.size() - kStemLength);
        }
        if (dot == std::u16string_view::npos) return;
        dot_ = true;
        text.remove_prefix(dot + 1);
    }
    if (text.find(u'.') != std::u16string_view::npos) secondDot_ = true;
}

std::optional<std::u16string> StreamedHeaderName::Finish() {
    decoded_.clear();
    decoder_.Finish(decoded_);
    Take(decoded_);
    if (!dot_ || secondDot_ || before_ == 0) return std::nullopt;
    return NameFromStem(stem_);
}

}  // namespace core
