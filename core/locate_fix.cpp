// SPDX-License-Identifier: MIT
#include "core/locate_fix.h"

#include <algorithm>
#include <string_view>

#include "core/locate_prefix.h"
#include "platform/cp932.h"

namespace core {

namespace {

constexpr std::size_t kNone = std::string_view::npos;

static_assert(static_cast<unsigned char>(',') < platform::cp932::kLowestTrailByte &&
              static_cast<unsigned char>(')') < platform::cp932::kLowestTrailByte &&
              static_cast<unsigned char>(';') < platform::cp932::kLowestTrailByte);

// Finds the commands of a line in order. `walked_` is a character boundary at or before every
// position still to be searched: a rebuild only changes bytes after the prefix just found, so
// the boundaries up to it stay what they were.
class PrefixSearch {
  public:
    PrefixSearch(std::string_view line, std::size_t start) : line_(line), walked_(start) {}

    // The first "@LOCATE(" at or after `from`, as a search of an upper-cased copy of the decoded
    // line would find it.
    std::size_t Next(std::size_t from) {
        for (std::size_t at = line_.find('@', from); at != kNone; at = line_.find('@', at + 1)) {
            if (line_.size() - at < kLocatePrefix.size()) return kNone;
            if (!LocatePrefixFollows(line_.substr(at))) continue;
            walked_ = platform::cp932::BoundaryAtOrAfter(line_, walked_, at);
            if (walked_ == at) return at;
        }
        return kNone;
    }

  private:
    std::string_view line_;
    std::size_t walked_;
};

// The command at `at` gets the values between its "(" and `comma` and between `comma` and
// `paren` exchanged, with ";" in place of the comma; everything before the "(" and from `paren`
// on keeps its place. The stretch B "," A becomes A ";" B by two rotations in place. Each value
// is made of whole characters and is followed by a byte below every trail byte both before and
// after, so the characters of the rebuilt line are those of its pieces.
void Rebuild(char* line, std::size_t at, std::size_t comma, std::size_t paren) {
    const std::size_t first = at + kLocatePrefix.size();
    line[comma] = ';';
    std::rotate(line + first, line + comma, line + paren);                        // ";" A B
    std::rotate(line + first, line + first + 1, line + first + (paren - comma));  // A ";" B
}

}  // namespace

std::uint64_t LocateFix::Apply(std::string& line, const std::function<void()>& afterEach) {
    return Apply(line.data(), line.size(), 0, afterEach);
}

std::uint64_t LocateFix::Apply(char* data, std::size_t size, std::size_t start,
                               const std::function<void()>& afterEach) {
    const std::string_view line(data, size);
    PrefixSearch search(line, std::min(start, size));
    std::uint64_t changes = 0;
    // The first "," and ")" found from an earlier position are still the first ones from a later
    // position up to them, as long as no rebuild has moved the bytes.
    std::size_t comma = kNone;
    std::size_t paren = kNone;
    bool known = false;
    for (std::size_t at = search.Next(0); at != kNone; at = search.Next(at + 1)) {
        const std::size_t from = at + 1;
        if (!known || comma < from) comma = line.find(',', from);
        if (!known || paren < from) paren = line.find(')', from);
        known = true;
        // Without a "," or a ")" after this "@" there is none after any later one either, and
        // nothing more can be rebuilt.
        if (comma == kNone || paren == kNone) break;
        if (comma < paren) {
            Rebuild(data, at, comma, paren);
            known = false;
            ++changes;
            afterEach();
        }
    }
    return changes;
}

}  // namespace core
