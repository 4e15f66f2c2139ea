// SPDX-License-Identifier: MIT
// The WRD command fix over any line: it ends; it only moves bytes about and turns one "," into ";"
// per rewritten command, so the line keeps its length and its bytes apart from those commas; a
// line with nothing rewritten stays as it was. For lines of modest length the result is also
// compared with the fix done the slow way, character by character, as the operation is described:
// upper-cased copy, first "," and ")" after the "@", rebuild from the pieces, search on from the
// character after the "@". The streaming fix of long lines must give the same bytes.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/locate_fix.h"
#include "core/long_line_fix.h"
#include "fuzz_input.h"
#include "platform/cp932.h"

namespace {

// One character of a line with the bytes it was read from.
struct Piece {
    char16_t c;
    std::string bytes;
};

std::vector<Piece> Pieces(const std::string& line) {
    platform::cp932::DecodedLine decoded;
    platform::cp932::DecodeWithSpans(line, decoded);
    std::vector<Piece> pieces;
    for (std::size_t i = 0; i < decoded.text.size(); ++i) {
        pieces.push_back({decoded.text[i],
                          line.substr(decoded.spans[i], decoded.spans[i + 1] - decoded.spans[i])});
    }
    return pieces;
}

std::size_t Find(const std::vector<Piece>& line, char16_t c, std::size_t from) {
    for (std::size_t i = from; i < line.size(); ++i) {
        if (line[i].c == c) return i;
    }
    return line.size();
}

std::size_t FindPrefix(const std::vector<Piece>& line, std::size_t from) {
    const std::u16string_view prefix = u"@LOCATE(";
    for (std::size_t i = from; i + prefix.size() <= line.size(); ++i) {
        std::size_t k = 0;
        while (k < prefix.size()) {
            char16_t c = line[i + k].c;
            if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
            if (c != prefix[k]) break;
            ++k;
        }
        if (k == prefix.size()) return i;
    }
    return line.size();
}

std::uint64_t SlowFix(std::string& bytes) {
    std::vector<Piece> line = Pieces(bytes);
    std::uint64_t changes = 0;
    for (std::size_t at = FindPrefix(line, 0); at < line.size(); at = FindPrefix(line, at + 1)) {
        const std::size_t comma = Find(line, u',', at + 1);
        const std::size_t paren = Find(line, u')', at + 1);
        if (comma == line.size() || paren == line.size() || comma > paren) continue;
        std::vector<Piece> rebuilt(line.begin(),
                                   line.begin() + static_cast<std::ptrdiff_t>(at + 8));
        rebuilt.insert(rebuilt.end(), line.begin() + static_cast<std::ptrdiff_t>(comma + 1),
                       line.begin() + static_cast<std::ptrdiff_t>(paren));
        rebuilt.push_back({u';', ";"});
        rebuilt.insert(rebuilt.end(), line.begin() + static_cast<std::ptrdiff_t>(at + 8),
                       line.begin() + static_cast<std::ptrdiff_t>(comma));
        rebuilt.insert(rebuilt.end(), line.begin() + static_cast<std::ptrdiff_t>(paren),
                       line.end());
        line = std::move(rebuilt);
        ++changes;
    }
    bytes.clear();
    for (const Piece& p : line) bytes += p.bytes;
    return changes;
}

std::array<std::size_t, 256> Histogram(const std::string& bytes) {
    std::array<std::size_t, 256> counts{};
    for (const char b : bytes) ++counts[static_cast<unsigned char>(b)];
    return counts;
}

// The line in pieces of one size, as a long line streams through the file's reader.
class PiecedLine : public core::LineBytes {
  public:
    PiecedLine(const std::string& bytes, std::size_t piece) : bytes_(bytes), piece_(piece) {}
    std::string_view Next() override {
        const std::string_view next = std::string_view(bytes_).substr(at_, piece_);
        at_ += next.size();
        return next;
    }

  private:
    const std::string& bytes_;
    std::size_t piece_;
    std::size_t at_ = 0;
};

// The streaming fix of a long line gives the in-memory fix's bytes, whatever the pieces and
// however little of the waiting values it may hold.
void CheckStreamed(const std::string& original, const std::string& fixed, std::uint64_t changes) {
    const std::size_t piece =
        original.empty() ? 1 : 1 + static_cast<unsigned char>(original[0]) % 7;
    const std::size_t budget = original.size() % 3 == 0 ? 0 : 16;
    core::LongLineFix stream(
        [&]() -> std::unique_ptr<core::LineBytes> {
            return std::make_unique<PiecedLine>(original, piece);
        },
        budget);
    PiecedLine line(original, piece);
    std::string out;
    std::uint64_t calls = 0;
    const std::uint64_t streamed = stream.Apply(
        line, 0, [&](std::string_view v) { out.append(v); }, [&] { ++calls; });
    FUZZ_CHECK(streamed == changes && calls == changes);
    FUZZ_CHECK(out == fixed);
    PiecedLine again(original, piece);
    FUZZ_CHECK(core::LongLineFix::Changes(again, 0) == (changes > 0));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string original(reinterpret_cast<const char*>(data), size);
    core::LocateFix fix;
    // The fix keeps scratch state between lines, so each input runs twice through one object:
    // the second line must not see anything of the first.
    for (int round = 0; round < 2; ++round) {
        std::string line = original;
        std::uint64_t calls = 0;
        const std::uint64_t changes = fix.Apply(line, [&] { ++calls; });
        FUZZ_CHECK(calls == changes);
        FUZZ_CHECK(line.size() == original.size());
        if (changes == 0) FUZZ_CHECK(line == original);
        auto before = Histogram(original);
        const auto after = Histogram(line);
        FUZZ_CHECK(before[','] >= changes);
        before[','] -= changes;
        before[';'] += changes;
        FUZZ_CHECK(before == after);
        if (size <= 4096) {
            std::string slow = original;
            FUZZ_CHECK(SlowFix(slow) == changes);
            FUZZ_CHECK(slow == line);
        }
        if (round == 0) CheckStreamed(original, line, changes);
    }
    return 0;
}
