// SPDX-License-Identifier: MIT
#include "core/long_line_fix.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/locate_fix.h"

namespace {

// A line handed out in pieces of the given sizes, in turn.
class PiecedLine : public core::LineBytes {
  public:
    PiecedLine(std::string bytes, std::vector<std::size_t> sizes)
        : bytes_(std::move(bytes)), sizes_(std::move(sizes)) {}

    // Takes the sizes in rotation and cuts the last piece to what is left: sizes {3, 1, 7} give
    // the 13 bytes of "@LOCATE(10,5)" as 3, 1, 7 and 2 bytes. After that each call returns an
    // empty piece. The sizes must not be empty, because the turn is taken modulo their count, and
    // a returned view points into this object's own bytes.
    std::string_view Next() override {
        const std::size_t size = std::min(sizes_[turn_++ % sizes_.size()], bytes_.size() - at_);
        const std::string_view piece = std::string_view(bytes_).substr(at_, size);
        at_ += size;
        return piece;
    }

  private:
    std::string bytes_;
    std::vector<std::size_t> sizes_;
    std::size_t at_ = 0;
    std::size_t turn_ = 0;
};

struct Streamed {
    std::string bytes;
    std::uint64_t changes;
    std::uint64_t calls;
    // Counts only the readers the fix asks for itself, not the one handed to Apply.
    int reopened;
};

Streamed Stream(const std::string& line, std::size_t start, const std::vector<std::size_t>& sizes,
                std::size_t budget) {
    int reopened = 0;
    // Each request gets a fresh reader that begins at byte 0 of the same line, whatever the start
    // offset. The lambda holds references to locals and parameters of this function, so the fix
    // must not outlive the call.
    core::LongLineFix fix(
        [&]() -> std::unique_ptr<core::LineBytes> {
            ++reopened;
            return std::make_unique<PiecedLine>(line, sizes);
        },
        budget);
    PiecedLine pieces(line, sizes);
    Streamed out{{}, 0, 0, 0};
    out.changes = fix.Apply(
        pieces, start, [&](std::string_view v) { out.bytes.append(v); }, [&] { ++out.calls; });
    out.reopened = reopened;
    return out;
}

// The expected bytes come from the in-memory fix, which rewrites a copy in place from the same
// start offset.
void ExpectAsInMemory(const std::string& line, std::size_t start) {
    std::string whole = line;
    const std::uint64_t changes = core::LocateFix().Apply(whole.data(), whole.size(), start, [] {});
    // Single bytes split every command and double-byte character, the uneven sizes move the cuts
    // about, and the last size hands out the line whole.
    const std::vector<std::vector<std::size_t>> pieceSizes = {{1}, {3, 1, 7}, {1 << 20}};
    for (const auto& sizes : pieceSizes) {
        for (const std::size_t budget : {std::size_t{0}, std::size_t{4}, std::size_t{1} << 20}) {
            SCOPED_TRACE("pieces of " + std::to_string(sizes[0]) + ", budget " +
                         std::to_string(budget));
            const Streamed s = Stream(line, start, sizes, budget);
            // A failed assertion leaves only this function, so a caller that loops has to check
            // for the failure itself.
            ASSERT_EQ(s.bytes, whole);
            EXPECT_EQ(s.changes, changes);
            EXPECT_EQ(s.calls, changes);
            // The other readers are already used up, so the yes-or-no question needs its own.
            PiecedLine again(line, sizes);
            EXPECT_EQ(core::LongLineFix::Changes(again, start), changes > 0);
        }
    }
}

// The lines of the in-memory fix's own cases, and those where a stream could go wrong: a command
// split between pieces, values that wait and nest, an "@" that is the second byte of a
// character, a line that ends inside a command.
TEST(LongLineFix, GivesTheBytesOfTheInMemoryFix) {
    // In "@LOCATE(1,@LOCATE(2)" the outer command takes the only ")" and becomes
    // "@LOCATE(@LOCATE(2;1)", which leaves the inner one without a comma.
    const std::string lines[] = {
        "@LOCATE(10,5)",
        "@locate(1 , 2) text @LOCATE(3,4)",
        "@LOCATE(1,2,3)",
        "@LOCATE(,)",
        "@LOCATE(1)@LOCATE(2,3)",
        "@LOCATE(1@LOCATE(2,3)",
        "@LOCATE(1,@LOCATE(2,3))",
        "@LOCATE(1,@LOCATE(2,@LOCATE(4,5),6)x)",
        "@LOCATE(1,@LOCATE(2)",
        "@LOCATE(1) x,y @LOCATE(2,3)",
        "@LOCATE(1),@LOCATE(2)",
        "@LOCATE(12",
        "@LOCATE(",
        "@LO",
        "\x81@LOCATE(1,2)",
        "\x81\x81@LOCATE(1,2)",
        "\x81,@LOCATE(\x82\xa0,\x81)",
        "@LOCATE(\x81,\x81\x40\x81)@LOCATE(@,@)",
        "text without any command at all",
    };
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        ExpectAsInMemory(line, 0);
    }
    SCOPED_TRACE("a first byte that ends a character begun before");
    ExpectAsInMemory("@LOCATE(1,2)@LOCATE(3,4)", 1);
}

TEST(LongLineFix, GivesTheBytesOfTheInMemoryFixOnRandomLines) {
    const std::string parts[] = {"@LOCATE(", "@locate(", "@",    ",", ")",        "x",
                                 "12",       "\x81",     "\x40", ";", "\x82\xa0", "L"};
    // The fixed seed makes a failing round repeatable. A lone 0x81 drawn before an "@" joins it
    // into one character and hides the command.
    std::mt19937 random(24);
    for (int round = 0; round < 3000; ++round) {
        std::string line;
        const int n = static_cast<int>(random() % 24);
        for (int i = 0; i < n; ++i) line += parts[random() % std::size(parts)];
        SCOPED_TRACE(line);
        ExpectAsInMemory(line, 0);
        if (HasFailure()) return;
    }
}

// Only what does not fit the budget is read a second time; a line without a command needs no
// second reader at all.
TEST(LongLineFix, ReadsTheLineAgainOnlyForWhatItCannotHold) {
    // Long enough to pass the budget of 16 and to span many 64-byte pieces, yet within 4096.
    const std::string longValue(1000, 'v');
    struct Case {
        const char* name;
        std::string line;
        std::size_t budget;
        int reopened;  // the scout, and each value read again
    };
    const Case cases[] = {
        {"no command", "plain text, no (command)", 0, 0},
        {"a value that fits", "@LOCATE(" + longValue + ",1)", 4096, 1},
        {"a value over the budget", "@LOCATE(" + longValue + ",1)", 16, 2},
        {"two values, one over", "@LOCATE(" + longValue + ",@LOCATE(2,3))", 16, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Streamed s = Stream(c.line, 0, {64}, c.budget);
        std::string whole = c.line;
        core::LocateFix().Apply(whole, [] {});
        EXPECT_EQ(s.bytes, whole);
        EXPECT_EQ(s.reopened, c.reopened);
    }
}

}  // namespace
