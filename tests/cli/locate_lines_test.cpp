// SPDX-License-Identifier: MIT
// The WRD fix of a text converted without a backup: lines longer than what is gathered stream
// through the long-line fix and come out as the whole-line fix gives them, with the same count.
#include "cli/locate_lines.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/locate_fix.h"
#include "tests/support/memory_files.h"

namespace {

using testing_support::MemoryInput;
using testing_support::MemoryOutput;

// The text, read again from its start as often as asked, three bytes per read so that commands
// fall across reads.
class Replayable : public cli::ReplayableInput {
  public:
    explicit Replayable(std::string bytes) : bytes_(std::move(bytes)) {}
    std::unique_ptr<platform::InputFile> FromStart() override {
        return std::make_unique<MemoryInput>(bytes_, 3);
    }

  private:
    std::string bytes_;
};

struct Fixed {
    std::string bytes;
    std::uint64_t count = 0;
};

// The reference: each line (a CR or a CR LF ends it; an LF alone is text) fixed whole, then ended
// with CR LF.
Fixed WholeLines(const std::string& text) {
    Fixed fixed;
    core::LocateFix fix;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find('\r', from);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(from, end - from);
        fixed.count += fix.Apply(line, [] {});
        fixed.bytes += line + "\r\n";
        from = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return fixed;
}

Fixed Streamed(const std::string& text, std::size_t gathered, std::size_t budget, bool write) {
    Replayable input(text);
    MemoryOutput out;
    Fixed fixed;
    fixed.count = cli::FixLocateLines(input, write ? &out : nullptr, gathered, budget);
    fixed.bytes = out.bytes();
    return fixed;
}

std::string Repeated(const std::string& piece, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += piece;
    return all;
}

TEST(LocateLines, LongLinesComeOutAsTheWholeLineFixGivesThem) {
    const struct {
        const char* description;
        std::string text;
    } cases[] = {
        {"commands in a row, one already fixed, one inside the value of another",
         "@LOCATE(1,2)@LOCATE(3,4)\r\n@LOCATE(5;6)\r@locate(1@LOCATE(2,3)\r"},
        {"a long line of commands, the last line without an end",
         "text " + Repeated("@LOCATE(12,34) ", 40) + "\r\nlast @LOCATE(7,8)"},
        {"a chain of commands that share one closing parenthesis",
         Repeated("@LOCATE(a", 30) + Repeated(",b", 30) + ")\r\n"},
        // 81 40 is a full-width blank whose trail byte is "@": no command begins there.
        {"a trail byte that looks like the command's at sign",
         Repeated("\x81\x40LOCATE(1,2) \x93\xfa@LOCATE(3,4)", 20) + "\r"},
        {"a line without any command, an LF alone inside it", Repeated("plain\n", 50) + "\r\n"},
    };
    for (const auto& c : cases) {
        const Fixed expected = WholeLines(c.text);
        for (const std::size_t gathered : {cli::kGatheredLine, std::size_t{16}}) {
            for (const std::size_t budget : {cli::kWaitingBudget, std::size_t{5}}) {
                const Fixed got = Streamed(c.text, gathered, budget, true);
                EXPECT_EQ(got.bytes, expected.bytes)
                    << c.description << ", gathered " << gathered << ", budget " << budget;
                EXPECT_EQ(got.count, expected.count) << c.description;
                EXPECT_EQ(Streamed(c.text, gathered, budget, false).count, expected.count)
                    << c.description << ": counted without writing";
            }
        }
    }
    EXPECT_EQ(WholeLines("@LOCATE(1,2)@LOCATE(3,4)\r\n@LOCATE(5;6)\r@locate(1@LOCATE(2,3)\r").count,
              3U)
        << "the reference counts as the rewrite does";
}

}  // namespace
