// SPDX-License-Identifier: MIT
#include "core/locate_fix.h"

#include <string_view>

namespace core {

namespace {

constexpr std::u16string_view kPrefix = u"@LOCATE(";
constexpr std::size_t kNone = std::u16string::npos;

char16_t AsciiUpperOf(char16_t c) {
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

// The first "@LOCATE(" at or after `from`, as a search of an upper-cased copy would find it.
std::size_t FindPrefix(const std::u16string& text, std::size_t from) {
    for (from = text.find(u'@', from); from != kNone; from = text.find(u'@', from + 1)) {
        if (text.size() - from < kPrefix.size()) return kNone;
        std::size_t i = 1;
        while (i < kPrefix.size() && AsciiUpperOf(text[from + i]) == kPrefix[i]) ++i;
        if (i == kPrefix.size()) return from;
    }
    return kNone;
}

// True when the bytes of "@LOCATE(" occur somewhere, letters in either case; whether that "@" is a
// character of its own or the trail byte of a double-byte character is left to the decoding.
bool MayHoldPrefix(std::string_view bytes) {
    for (std::size_t at = bytes.find('@'); at != std::string_view::npos;
         at = bytes.find('@', at + 1)) {
        if (bytes.size() - at < kPrefix.size()) return false;
        std::size_t i = 1;
        while (i < kPrefix.size() &&
               AsciiUpperOf(static_cast<unsigned char>(bytes[at + i])) == kPrefix[i]) {
            ++i;
        }
        if (i == kPrefix.size()) return true;
    }
    return false;
}

}  // namespace

std::uint64_t LocateFix::Apply(std::string& line, const std::function<void()>& afterEach) {
    // Every character of the prefix is one byte of its own, so a line in which those bytes never
    // occur holds no command, and most lines (other commands included) need no decoding at all.
    if (!MayHoldPrefix(line)) return 0;
    platform::cp932::DecodeWithSpans(line, decoded_);
    const std::u16string& text = decoded_.text;

    std::uint64_t changes = 0;
    // The first "," and ")" found from an earlier position are still the first ones from a later
    // position up to them, as long as no rebuild has moved the characters.
    std::size_t comma = kNone;
    std::size_t paren = kNone;
    bool known = false;
    for (std::size_t at = FindPrefix(text, 0); at != kNone; at = FindPrefix(text, at + 1)) {
        const std::size_t from = at + 1;
        if (!known || comma < from) comma = text.find(u',', from);
        if (!known || paren < from) paren = text.find(u')', from);
        known = true;
        // Without a "," or a ")" after this "@" there is none after any later one either, and
        // nothing more can be rebuilt.
        if (comma == kNone || paren == kNone) break;
        if (comma < paren) {
            Rebuild(line, at, comma, paren);
            known = false;
            ++changes;
            afterEach();
        }
    }
    return changes;
}

// The command at `at` gets the values between its "(" and `comma` and between `comma` and
// `paren` exchanged, with ";" in place of the comma. Everything before the "(" and from `paren`
// on keeps its place, so only that stretch of the line is rebuilt, from its own bytes.
void LocateFix::Rebuild(std::string& line, std::size_t at, std::size_t comma, std::size_t paren) {
    std::u16string& text = decoded_.text;
    std::vector<std::uint32_t>& spans = decoded_.spans;
    const std::size_t first = at + kPrefix.size();

    bytesScratch_.assign(line, spans[comma + 1], spans[paren] - spans[comma + 1]);
    bytesScratch_ += ';';
    bytesScratch_.append(line, spans[first], spans[comma] - spans[first]);

    textScratch_.assign(text, comma + 1, paren - comma - 1);
    textScratch_ += u';';
    textScratch_.append(text, first, comma - first);

    lengthScratch_.clear();
    for (std::size_t i = comma + 1; i < paren; ++i)
        lengthScratch_.push_back(spans[i + 1] - spans[i]);
    lengthScratch_.push_back(1);
    for (std::size_t i = first; i < comma; ++i) lengthScratch_.push_back(spans[i + 1] - spans[i]);

    const std::uint32_t oldEnd = spans[paren];
    line.replace(spans[first], oldEnd - spans[first], bytesScratch_);
    text.replace(first, paren - first, textScratch_);
    for (std::size_t k = 0; k < lengthScratch_.size(); ++k) {
        spans[first + k + 1] = spans[first + k] + lengthScratch_[k];
    }
    // The comma is one byte in code page 932, so the stretch keeps its length; were it ever
    // longer, the offsets after the stretch follow the difference.
    if (spans[paren] != oldEnd) {
        const std::uint32_t newEnd = spans[paren];
        for (std::size_t j = paren + 1; j < spans.size(); ++j)
            spans[j] = spans[j] - oldEnd + newEnd;
    }
}

}  // namespace core
