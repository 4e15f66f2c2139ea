// SPDX-License-Identifier: MIT
// Text lines: where lines end, whatever the block and read sizes; what the writer puts out; and
// what happens when the file under either fails.
#include "platform/text_lines.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "support/memory_files.h"

namespace {

using platform::ErrorNumber;
using platform::LineReader;
using platform::LineWriter;
using platform::PlatformError;
using testing_support::kNever;
using testing_support::MemoryInput;
using testing_support::MemoryOutput;

// Collects lines until ReadLine returns false. The same string is handed in for each line, so text
// left over from the line before would show up as a wrong line in the comparison.
std::vector<std::string> ReadLines(MemoryInput& input, std::size_t block) {
    LineReader reader(input, block);
    std::vector<std::string> lines;
    std::string line;
    while (reader.ReadLine(line)) lines.push_back(line);
    return lines;
}

// Reads by pieces; no piece is larger than a block, and an empty piece only ends a line.
std::vector<std::string> ReadByPieces(MemoryInput& input, std::size_t block) {
    // The reader works on the caller's input, so a caller can still ask that input about its reads
    // afterwards.
    LineReader reader(input, block);
    std::vector<std::string> lines;
    std::string current;
    std::string_view piece;
    bool endsLine = false;
    while (reader.ReadPiece(piece, endsLine)) {
        EXPECT_LE(piece.size(), block);
        EXPECT_TRUE(!piece.empty() || endsLine) << "an empty piece that does not end its line";
        // The piece is a view that does not own its bytes, so they are copied here before the next
        // ReadPiece.
        current.append(piece);
        // A line may come in several pieces, and endsLine alone tells where it is complete. With a
        // block of 1, "bc" needs two pieces, so storing one line per piece would give "b" and "c".
        if (endsLine) {
            lines.push_back(current);
            current.clear();
        }
    }
    // A last line without a line end must still come with endsLine set. Otherwise its text would
    // stay in `current` and be missing from the result without a sign.
    EXPECT_TRUE(current.empty()) << "the last line was not ended";
    return lines;
}

std::string WriteLines(const std::vector<std::string>& lines, std::size_t block) {
    MemoryOutput output;
    LineWriter writer(output, block);
    for (const auto& line : lines) writer.WriteLine(line);
    // Finish comes before bytes(), since the writer may still hold the end of the text in its
    // buffer.
    writer.Finish();
    // The writer must pass its own Finish on to the output exactly once.
    EXPECT_EQ(output.finishes(), 1);
    return output.bytes();
}

// One row serves both directions: the reading test goes from `input` to `lines`, the writing test
// from `lines` to `converted`. Together they describe the whole conversion.
struct LineCase {
    const char* name;
    std::string input;
    // The text of the lines without their line ends. An empty string is an empty line, while an
    // empty vector is a file without lines.
    std::vector<std::string> lines;
    std::string converted;  // every line followed by CR LF
};

const std::vector<LineCase>& LineCases() {
    // Built once, on the first call. The NUL case gives its lengths explicitly, because a string
    // made from a bare literal would stop at the first NUL and hold just "a". In the case "CR LF
    // CR", "x\r\n\ry" has x ended by CR LF, an empty line ended by the second CR, and y ended by
    // the end of the file, which makes three lines.
    static const std::vector<LineCase> cases = {
        {"CR alone ends lines", "a\rbc\r", {"a", "bc"}, "a\r\nbc\r\n"},
        {"CR LF ends lines", "a\r\nbc\r\n", {"a", "bc"}, "a\r\nbc\r\n"},
        {"LF alone is text", "a\nb\n", {"a\nb\n"}, "a\nb\n\r\n"},
        {"CR CR gives an empty line", "A\r\rB", {"A", "", "B"}, "A\r\n\r\nB\r\n"},
        {"CR LF LF: the second LF starts the next line", "a\r\n\nb", {"a", "\nb"}, "a\r\n\nb\r\n"},
        {"last line without a line end", "a\r\nlast", {"a", "last"}, "a\r\nlast\r\n"},
        {"empty file", "", {}, ""},
        {"file ending with CR", "a\r\nb\r", {"a", "b"}, "a\r\nb\r\n"},
        {"a single CR", "\r", {""}, "\r\n"},
        {"a single LF", "\n", {"\n"}, "\n\r\n"},
        {"LF CR", "\n\r", {"\n"}, "\n\r\n"},
        {"LF before CR LF", "a\n\r\nb", {"a\n", "b"}, "a\n\r\nb\r\n"},
        {"empty lines of CR LF", "\r\n\r\n", {"", ""}, "\r\n\r\n"},
        {"CR LF CR", "x\r\n\ry", {"x", "", "y"}, "x\r\n\r\ny\r\n"},
        {"double-byte text with trail 0x5C",
         "\x95\x5C\x83\x5C\r\n@",
         {"\x95\x5C\x83\x5C", "@"},
         "\x95\x5C\x83\x5C\r\n@\r\n"},
        {"NUL bytes are text",
         std::string("a\0b\r\0", 5),
         {std::string("a\0b", 3), std::string(1, '\0')},
         std::string("a\0b\r\n\0\r\n", 8)},
    };
    return cases;
}

TEST(LineReading, EdgeCasesWithEveryBlockAndReadSize) {
    for (const auto& c : LineCases()) {
        // Blocks this small put the block boundary at many places in the inputs, also between a CR
        // and its LF. With a block of 1 the reader meets the CR before it can know whether an LF
        // follows that belongs to the same line end.
        for (std::size_t block = 1; block <= 8; ++block) {
            for (std::size_t chunk : {std::size_t{1}, std::size_t{3}, kNever}) {
                SCOPED_TRACE(testing::Message()
                             << c.name << ", block " << block << ", reads of " << chunk);
                MemoryInput forLines(c.input, chunk);
                EXPECT_EQ(ReadLines(forLines, block), c.lines);
                // Reading uses the input up, so the second way of reading gets a fresh one with
                // the same contents.
                MemoryInput forPieces(c.input, chunk);
                EXPECT_EQ(ReadByPieces(forPieces, block), c.lines);
            }
        }
        MemoryInput input(c.input);
        EXPECT_EQ(ReadLines(input, LineReader::kDefaultBlock), c.lines) << c.name;
    }
}

// The lines come from the table and not from a reader, so a fault in reading can't hide or cause
// one here.
TEST(LineWriting, EachLineThenCrLfWithEveryBlockSize) {
    for (const auto& c : LineCases()) {
        for (std::size_t block = 1; block <= 8; ++block)
            EXPECT_EQ(WriteLines(c.lines, block), c.converted) << c.name << ", block " << block;
        EXPECT_EQ(WriteLines(c.lines, LineReader::kDefaultBlock), c.converted) << c.name;
    }
}

TEST(LineWriting, PiecesAndLineEndsMakeTheSameBytes) {
    MemoryOutput output;
    // The buffer of 4 bytes is smaller than "cdefgh", so this piece can't be gathered in it whole.
    LineWriter writer(output, 4);
    writer.WritePiece("ab");
    writer.WritePiece("");
    writer.WritePiece("cdefgh");
    writer.EndLine();
    // The second EndLine follows no text and so writes an empty line, a bare CR LF. The empty
    // piece above, in contrast, must leave no trace.
    writer.EndLine();
    writer.WriteLine("i");
    writer.Finish();
    EXPECT_EQ(output.bytes(), "abcdefgh\r\n\r\ni\r\n");
    // The limit of 6 is the length of "cdefgh", the largest piece handed in.
    EXPECT_LE(output.largestWrite(), 6u);  // a piece larger than the buffer goes straight through
}

// Random files made of the bytes that matter to line ends and a few that do not.
std::string RandomBytes(std::mt19937& random, std::size_t size) {
    // The braces add no terminating NUL, so sizeof counts just the seven bytes listed, and the
    // '\0' among them is there to be picked.
    static const char alphabet[] = {'\r', '\n', 'a', '\x81', '\x5C', '\0', '\xFF'};
    std::string bytes(size, '\0');
    // About two bytes in three come from the alphabet, the rest are any byte value. With one CR
    // among seven entries, roughly one byte in ten is a CR, so that even short inputs often hold
    // several line ends.
    for (auto& b : bytes) b = random() % 3 ? alphabet[random() % sizeof alphabet] : char(random());
    return bytes;
}

TEST(LineRoundTrip, RandomBytesWithRandomBlockSizes) {
    // The fixed seed gives the same inputs on each run, so the round number in a failure message
    // is enough to find the case again.
    std::mt19937 random(1310);
    for (int round = 0; round < 3000; ++round) {
        const std::string input = RandomBytes(random, random() % 64);
        const std::size_t block = 1 + random() % 12;
        const std::size_t chunk = 1 + random() % 12;
        SCOPED_TRACE(testing::Message() << "round " << round << ", block " << block);
        MemoryInput source(input, chunk);
        // Odd rounds read by lines and even rounds by pieces; both must obey the same checks
        // below.
        const auto lines = round % 2 ? ReadLines(source, block) : ReadByPieces(source, block);

        // Each line followed by the line end it had in the file gives back the file.
        std::string rebuilt, expected;
        // Position in `input` of the next line to match. For "a\r\n\nb" the line "a" moves it to
        // 1, the CR LF found there moves it to 3, and the line "\nb" moves it to 5, the end of the
        // file.
        std::size_t at = 0;
        for (const auto& line : lines) {
            // Since no line may hold a CR, what follows a line in the input must be a CR or the
            // end of the file. The branches below rely on this.
            ASSERT_EQ(line.find('\r'), std::string::npos);
            ASSERT_EQ(input.compare(at, line.size(), line), 0);
            at += line.size();
            std::string end;
            if (at < input.size()) {
                ASSERT_EQ(input[at], '\r');
                // An LF belongs to the line end only directly after the CR; anywhere else it is
                // text of the next line.
                end = at + 1 < input.size() && input[at + 1] == '\n' ? "\r\n" : "\r";
            } else {
                // A file that ends with a line end has no further line after it, so the line that
                // reaches the end without one must hold text.
                ASSERT_FALSE(line.empty()) << "an empty line after the last line end";
            }
            at += end.size();
            // At the end of the file `end` is empty, so `rebuilt` gains no line end there, while
            // `expected` gets CR LF even after the last line.
            rebuilt += line + end;
            expected += line + "\r\n";
        }
        // The loop checks just the lines that were handed out. This comparison also catches a
        // reader that stops early and leaves bytes at the end unread.
        ASSERT_EQ(rebuilt, input);
        ASSERT_EQ(WriteLines(lines, 1 + random() % 12), expected);
    }
}

TEST(LineReading, OneHugeLineIsHandedOverBlockByBlock) {
    const std::size_t block = 64 * 1024;
    // 40 full blocks and 17 bytes more, so the line can't fit in one block and its last piece is a
    // short one.
    const std::string line(40 * block + 17, 'x');
    MemoryInput input(line + "\r\nnext");
    LineReader reader(input, block);
    MemoryOutput output;
    LineWriter writer(output, block);
    std::string_view piece;
    bool endsLine = false;
    std::size_t pieces = 0;
    do {
        ASSERT_TRUE(reader.ReadPiece(piece, endsLine));
        ASSERT_LE(piece.size(), block);
        writer.WritePiece(piece);
        ++pieces;
    } while (!endsLine);
    // The pieces hold no line end, so the caller has to add it once the piece with endsLine has
    // been written.
    writer.EndLine();
    writer.Finish();
    // 40 pieces of a full block and one of 17 bytes: the reader must fill each piece before the
    // last and must not add an empty one to end the line.
    EXPECT_EQ(pieces, 41u);
    EXPECT_EQ(output.bytes(), line + "\r\n");
    EXPECT_LE(output.largestWrite(), block);
    std::string rest;
    // ReadLine carries on where ReadPiece stopped. The CR LF of the long line must be used up by
    // then, or an empty line or a stray LF would come before "next".
    ASSERT_TRUE(reader.ReadLine(rest));
    EXPECT_EQ(rest, "next");
    EXPECT_FALSE(reader.ReadLine(rest));
}

TEST(LineReading, AReadErrorEndsReadingWithoutRetrying) {
    const std::string input = "one\r\ntwo\rthree\r\nfour";
    // The limit stays below the size of the input, so the failure comes before the end of the file
    // has been seen, even when just the last byte is missing.
    for (std::size_t failAfter = 0; failAfter < input.size(); ++failAfter) {
        for (std::size_t block : {std::size_t{1}, std::size_t{4}, LineReader::kDefaultBlock}) {
            SCOPED_TRACE(testing::Message() << "fails after " << failAfter << ", block " << block);
            MemoryInput source(input, kNever, failAfter, ErrorNumber::DeviceIo);
            LineReader reader(source, block);
            std::vector<std::string> lines;
            std::string line;
            bool threw = false;
            try {
                while (reader.ReadLine(line)) lines.push_back(line);
            } catch (const PlatformError& e) {
                threw = true;
                EXPECT_EQ(e.number(), ErrorNumber::DeviceIo);
            }
            // A plain false from ReadLine would make a cut-off file look complete, and a caller
            // would go on with part of its text.
            ASSERT_TRUE(threw) << "the failure was reported as the end of the file";
            // The lines handed out are whole lines of the file, read before the failure.
            const std::vector<std::string> all = {"one", "two", "three", "four"};
            // This has to stop the test, because std::equal below gets no end for `all` and would
            // read past it if there were more lines.
            ASSERT_LE(lines.size(), all.size());
            EXPECT_TRUE(std::equal(lines.begin(), lines.end(), all.begin()));
            // After the failure the reader is finished and does not touch the file again.
            const std::size_t reads = source.reads();
            std::string_view piece;
            bool endsLine = false;
            EXPECT_FALSE(reader.ReadLine(line));
            EXPECT_FALSE(reader.ReadPiece(piece, endsLine));
            EXPECT_EQ(source.reads(), reads);
        }
    }
}

TEST(LineWriting, AWriteErrorIsReportedAndNothingIsWrittenAfterIt) {
    // With its line ends the text is 53 bytes long. The last line is longer than a block of 8, and
    // the empty line writes nothing but its line end.
    const std::vector<std::string> lines = {"first line", "", "third", std::string(30, 'z')};
    const std::string all = WriteLines(lines, 8);
    for (std::size_t failAfter = 0; failAfter < all.size(); ++failAfter) {
        for (std::size_t block : {std::size_t{1}, std::size_t{8}, LineReader::kDefaultBlock}) {
            SCOPED_TRACE(testing::Message() << "fails after " << failAfter << ", block " << block);
            MemoryOutput output(failAfter, ErrorNumber::DiskFull);
            LineWriter writer(output, block);
            int failures = 0;
            // Each step on its own, as a caller that goes on after an error calls them.
            const auto step = [&](auto&& call) {
                try {
                    call();
                } catch (const PlatformError& e) {
                    EXPECT_EQ(e.number(), ErrorNumber::DiskFull);
                    ++failures;
                }
            };
            // Where the error appears depends on the block. A small buffer meets it in one of
            // these calls, while a buffer that holds the whole text meets it first in Finish.
            for (const auto& line : lines) step([&] { writer.WriteLine(line); });
            // Counted before Finish, which may itself make the write that fails; hence the one
            // extra write allowed below.
            const std::size_t writes = output.writes();
            step([&] { writer.Finish(); });
            step([&] { writer.Finish(); });
            // Both calls of Finish must throw, even if a WriteLine has already reported the error.
            // A caller that looks at Finish alone still learns that the file is incomplete.
            EXPECT_GE(failures, 2) << "Finish reported success after a failed write";
            // An output with a failed write must not be finished as though it were complete.
            EXPECT_EQ(output.finishes(), 0);
            // One failing write; nothing after it, so what the file holds is a prefix.
            EXPECT_LE(output.writes(), writes + 1);
            EXPECT_EQ(all.compare(0, output.bytes().size(), output.bytes()), 0);
        }
    }
}

TEST(LineWriting, AFailingFinishStaysFailed) {
    // Here the writes succeed and just the finishing of the output fails, so the text is there in
    // full while the result still counts as failed.
    MemoryOutput output(kNever, ErrorNumber::DiskFull, /*failFinish=*/true);
    LineWriter writer(output, 16);
    writer.WriteLine("kept");
    EXPECT_THROW(writer.Finish(), PlatformError);
    // The second call must not take the first attempt for a success, nor write the text again,
    // which the comparison of the bytes would show.
    EXPECT_THROW(writer.Finish(), PlatformError);
    EXPECT_EQ(output.bytes(), "kept\r\n");
}

TEST(LineWriting, FinishOnceThenNoMoreLines) {
    MemoryOutput output;
    LineWriter writer(output, 16);
    writer.WriteLine("a");
    writer.Finish();
    // After a success a second Finish does nothing: the count below stays at 1.
    writer.Finish();
    EXPECT_EQ(output.finishes(), 1);
    // Writing after Finish is a mistake of the caller and not a failure of the file, hence
    // std::logic_error and not PlatformError. The line must not reach the output either.
    EXPECT_THROW(writer.WriteLine("lost"), std::logic_error);
    EXPECT_EQ(output.bytes(), "a\r\n");
}

}  // namespace
