// SPDX-License-Identifier: MIT
// UTF-16 text lines: where lines end among the 16-bit units in both byte orders, whatever the
// block and read sizes; what the writer puts out; the mark, the trailing byte of an odd length,
// and a read that fails.
#include "platform/utf16_lines.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "support/memory_files.h"

namespace {

using platform::ByteOrder;
using platform::ErrorNumber;
using platform::PlatformError;
using platform::Utf16LineReader;
using platform::Utf16LineWriter;
using testing_support::kNever;
using testing_support::MemoryInput;
using testing_support::MemoryOutput;

// Written as a unit and not as bytes, so that Bytes puts it in the right order: FF FE for little
// endian, FE FF for big endian.
constexpr char16_t kMark = u'\xFEFF';

// The bytes of `units` in `order`.
std::string Bytes(const std::u16string& units, ByteOrder order) {
    std::string bytes;
    for (const char16_t unit : units) {
        const auto high = static_cast<char>(unit >> 8);
        const auto low = static_cast<char>(unit & 0xFF);
        // The braces make a string of exactly two characters, also when one of them is zero, as
        // the high byte of an ASCII letter is.
        bytes += order == ByteOrder::LittleEndian ? std::string{low, high} : std::string{high, low};
    }
    return bytes;
}

// What ReadAll gets out of a file and WriteAll takes to write one. The lines stay in the byte
// order of the file, so both calls must be given the same order.
struct Read {
    std::vector<std::string> lines;  // the bytes of each line
    // Empty for a file of whole units, otherwise the one byte left over at its end.
    std::string trailing;
};

// Reads by pieces; no piece is larger than a block or holds half a unit, and an empty piece only
// ends a line.
Read ReadAll(MemoryInput& input, ByteOrder order, std::size_t block) {
    Utf16LineReader reader(input, order, block);
    Read read;
    std::string current;
    std::string_view piece;
    bool endsLine = false;
    while (reader.ReadPiece(piece, endsLine)) {
        // A unit takes two bytes, so with a block of 1 the reader may still hand over pieces of 2.
        EXPECT_LE(piece.size(), std::max<std::size_t>(block, 2));
        EXPECT_EQ(piece.size() % 2, 0u);
        EXPECT_TRUE(!piece.empty() || endsLine) << "an empty piece that does not end its line";
        current.append(piece);
        if (endsLine) {
            read.lines.push_back(current);
            current.clear();
        }
    }
    EXPECT_TRUE(current.empty()) << "the last line was not ended";
    // Asked for once ReadPiece has returned false, because a left-over byte is known to be one
    // when the end of the file is reached.
    read.trailing = reader.TrailingByte();
    return read;
}

// The mark is not handed in: the writer is expected to put it out by itself, as the comparisons in
// the tests show.
std::string WriteAll(const Read& read, ByteOrder order, std::size_t block) {
    MemoryOutput output;
    Utf16LineWriter writer(output, order, block);
    for (const auto& line : read.lines) {
        writer.WritePiece(line);
        writer.EndLine();
    }
    // Comes after the last line end and before Finish. Written any earlier, the single byte would
    // shift the halves of the units behind it.
    writer.WriteTrailingByte(read.trailing);
    writer.Finish();
    EXPECT_EQ(output.finishes(), 1);
    return output.bytes();
}

struct Utf16Case {
    const char* what;
    std::u16string units;  // the file after its mark
    std::string trailing;  // a byte after the last whole unit
    // The text as units; the tests turn it into bytes for the order at hand, so one table serves
    // both orders.
    std::vector<std::u16string> lines;
    std::u16string converted;  // after the mark: every line followed by CR LF
};

// Units whose bytes hold 13 or 10 without being CR or LF: U+0D0A, U+0A0D, U+300D (the closing
// corner bracket, 0D 30 in little endian), U+0D00 and U+000D's neighbour U+0D0D.
const std::u16string kLookAlikes = u"\x0D0A\x0A0D\x300D\x0D00\x0D0D";

const std::vector<Utf16Case>& Cases() {
    // In "odd length after a CR" the byte left over has the value of an LF but is no whole unit.
    // The CR therefore ends the line alone, the writer puts out a full CR LF unit pair, and the
    // byte follows unchanged. A reader that compared bytes would swallow it as part of the line
    // end.
    static const std::vector<Utf16Case> cases = {
        {"CR alone ends lines", u"a\rbc\r", "", {u"a", u"bc"}, u"a\r\nbc\r\n"},
        {"CR LF already in place", u"a\r\nbc\r\n", "", {u"a", u"bc"}, u"a\r\nbc\r\n"},
        {"LF alone is text", u"a\nb\n", "", {u"a\nb\n"}, u"a\nb\n\r\n"},
        {"a lone CR at the end", u"ab\r", "", {u"ab"}, u"ab\r\n"},
        {"last line without a line end", u"a\r\nlast", "", {u"a", u"last"}, u"a\r\nlast\r\n"},
        {"CR CR gives an empty line", u"A\r\rB", "", {u"A", u"", u"B"}, u"A\r\n\r\nB\r\n"},
        {"CR LF LF: the second LF starts the next line",
         u"a\r\n\nb",
         "",
         {u"a", u"\nb"},
         u"a\r\n\nb\r\n"},
        {"the mark alone", u"", "", {}, u""},
        {"odd length", u"a\r\n", "x", {u"a"}, u"a\r\n"},
        {"odd length after a line without its end", u"ab", "\r", {u"ab"}, u"ab\r\n"},
        {"odd length after a CR", u"a\r", "\n", {u"a"}, u"a\r\n"},
        {"the mark and one byte", u"", "\xFE", {}, u""},
        {"units that only look like line ends",
         kLookAlikes + u"\r" + kLookAlikes,
         "",
         {kLookAlikes, kLookAlikes},
         kLookAlikes + u"\r\n" + kLookAlikes + u"\r\n"},
        {"NUL, a lone surrogate and a second mark are text",
         std::u16string(u"\0\xD800\xFEFF\r", 4),
         "",
         {std::u16string(u"\0\xD800\xFEFF", 3)},
         std::u16string(u"\0\xD800\xFEFF\r\n", 5)},
    };
    return cases;
}

TEST(Utf16LineReading, EdgeCasesInBothByteOrdersWithEveryBlockAndReadSize) {
    for (const ByteOrder order : {ByteOrder::LittleEndian, ByteOrder::BigEndian}) {
        for (const auto& c : Cases()) {
            // The left-over byte is added after the conversion to bytes, since it belongs to no
            // unit and has no byte order.
            const std::string file = Bytes(kMark + c.units, order) + c.trailing;
            std::vector<std::string> lines;
            for (const auto& line : c.lines) lines.push_back(Bytes(line, order));
            // Odd blocks and reads of 1 or 3 bytes split units in the middle, so the reader has to
            // join the halves before it can compare a unit with CR or LF.
            for (std::size_t block = 1; block <= 9; ++block) {
                for (const std::size_t chunk : {std::size_t{1}, std::size_t{3}, kNever}) {
                    SCOPED_TRACE(testing::Message()
                                 << c.what << (order == ByteOrder::LittleEndian ? ", LE" : ", BE")
                                 << ", block " << block << ", reads of " << chunk);
                    MemoryInput input(file, chunk);
                    const Read read = ReadAll(input, order, block);
                    EXPECT_EQ(read.lines, lines);
                    EXPECT_EQ(read.trailing, c.trailing);
                    // The writer gets what the reader returned, so this checks the whole way from
                    // file to file, with mark and left-over byte.
                    EXPECT_EQ(WriteAll(read, order, block),
                              Bytes(kMark + c.converted, order) + c.trailing);
                }
            }
        }
    }
}

// The lines joined again with the line ends they had give the file back; written, they give the
// lines each with CR LF; and the written file reads back as the same lines and writes as itself.
TEST(Utf16LineReading, RandomUnitsRoundTrip) {
    // CR and LF stand in it twice, which makes line ends frequent among the look-alikes: four of
    // the eleven units are one or the other.
    const std::u16string alphabet = u"\r\na\r\n" + kLookAlikes + u"\xD800";
    std::mt19937 random(1616);
    for (int round = 0; round < 2000; ++round) {
        const ByteOrder order = round % 2 ? ByteOrder::LittleEndian : ByteOrder::BigEndian;
        std::u16string units;
        for (std::size_t n = random() % 40; n > 0; --n)
            units += alphabet[random() % alphabet.size()];
        // One round in four gets a left-over byte with the value of a CR, which must neither end a
        // line nor become part of one.
        const std::string trailing = random() % 4 == 0 ? std::string(1, '\r') : "";
        const std::string file = Bytes(kMark + units, order) + trailing;
        const std::size_t block = 1 + random() % 12;
        SCOPED_TRACE(testing::Message() << "round " << round << ", block " << block);
        MemoryInput input(file, 1 + random() % 12);
        const Read read = ReadAll(input, order, block);

        std::u16string rebuilt;
        std::u16string converted;
        // Counts units after the mark and not bytes, hence the halved line size below: a line of 6
        // bytes moves it on by 3.
        std::size_t at = 0;
        for (const auto& line : read.lines) {
            // substr cuts off at the end of the units, so a line that is too long gives a shorter
            // text and fails the comparison of the bytes.
            const std::u16string text = units.substr(at, line.size() / 2);
            ASSERT_EQ(Bytes(text, order), line);
            ASSERT_EQ(text.find(u'\r'), std::u16string::npos);
            at += text.size();
            std::u16string end;
            if (at < units.size()) {
                ASSERT_EQ(units[at], u'\r');
                end = at + 1 < units.size() && units[at + 1] == u'\n' ? u"\r\n" : u"\r";
            } else {
                ASSERT_FALSE(text.empty()) << "an empty line after the last line end";
            }
            at += end.size();
            rebuilt += text + end;
            converted += text + u"\r\n";
        }
        ASSERT_EQ(rebuilt, units);
        ASSERT_EQ(read.trailing, trailing);
        const std::string written = WriteAll(read, order, 1 + random() % 12);
        ASSERT_EQ(written, Bytes(kMark + converted, order) + trailing);

        // The written file already has CR LF after each line, so a second conversion has nothing
        // left to change and must also keep the left-over byte in its place.
        MemoryInput again(written);
        ASSERT_EQ(WriteAll(ReadAll(again, order, block), order, block), written)
            << "a file with its CR LF units in place changed";
    }
}

TEST(Utf16LineReading, OneHugeLineIsHandedOverBlockByBlock) {
    const std::size_t block = 64 * 1024;
    // In little endian the first byte of each unit here is 13, so a search for single bytes would
    // end the line at once. The line takes 40 blocks and 34 bytes.
    const std::u16string line(20 * block + 17, u'\x300D');
    MemoryInput input(Bytes(kMark + line + u"\rnext", ByteOrder::LittleEndian));
    Utf16LineReader reader(input, ByteOrder::LittleEndian, block);
    MemoryOutput output;
    Utf16LineWriter writer(output, ByteOrder::LittleEndian, block);
    std::string_view piece;
    bool endsLine = false;
    std::size_t pieces = 0;
    do {
        ASSERT_TRUE(reader.ReadPiece(piece, endsLine));
        ASSERT_LE(piece.size(), block);
        writer.WritePiece(piece);
        ++pieces;
    } while (!endsLine);
    writer.EndLine();
    writer.Finish();
    // 40 blocks and 34 bytes need at least 41 pieces of at most a block; the limit leaves room for
    // one more.
    EXPECT_LE(pieces, 42u);
    EXPECT_EQ(output.bytes(), Bytes(kMark + line + u"\r\n", ByteOrder::LittleEndian));
    // Holds for the whole output, with the mark and the line end, so the writer does not gather
    // the long line before writing it.
    EXPECT_LE(output.largestWrite(), block);
    ASSERT_TRUE(reader.ReadPiece(piece, endsLine));
    EXPECT_EQ(piece, Bytes(u"next", ByteOrder::LittleEndian));
}

// The reader is only given files whose mark was seen; one that has lost it since then, or holds
// the other order's mark, was not what it was taken for and must not be rewritten as text.
TEST(Utf16LineReading, AFileWithoutTheExpectedMarkIsRefused) {
    const struct {
        const char* what;
        std::string file;
    } cases[] = {
        {"empty", ""},
        {"half a mark", "\xFF"},
        {"the other order's mark", "\xFE\xFF\x00\x41"},
        {"no mark", std::string("a\0\r\0", 4)},
    };
    for (const auto& c : cases) {
        MemoryInput input(c.file);
        // Stands outside EXPECT_THROW, so making the reader must succeed. The mark is checked with
        // the first ReadPiece.
        Utf16LineReader reader(input, ByteOrder::LittleEndian);
        std::string_view piece;
        bool endsLine = false;
        EXPECT_THROW(reader.ReadPiece(piece, endsLine), PlatformError) << c.what;
        const std::size_t reads = input.reads();
        // A caller that goes on after the refusal gets no text: the reader counts as finished and
        // leaves the file alone.
        EXPECT_FALSE(reader.ReadPiece(piece, endsLine)) << c.what;
        EXPECT_EQ(input.reads(), reads) << c.what;
        // The file with half a mark has an odd length, yet its single byte must not be offered as
        // a left-over byte that could be written on.
        EXPECT_EQ(reader.TrailingByte(), "") << c.what;
    }
}

TEST(Utf16LineReading, AReadErrorEndsReadingWithoutRetrying) {
    const std::u16string units = u"one\r\ntwo\rthree";
    const std::string file = Bytes(kMark + units, ByteOrder::BigEndian) + "x";
    // The file is 31 bytes long: the mark, 14 units and one byte. Even a failure after 30 bytes,
    // with all units delivered, must be reported.
    for (std::size_t failAfter = 0; failAfter < file.size(); ++failAfter) {
        for (const std::size_t block : {std::size_t{1}, std::size_t{5}, std::size_t{1} << 20}) {
            SCOPED_TRACE(testing::Message() << "fails after " << failAfter << ", block " << block);
            MemoryInput input(file, kNever, failAfter, ErrorNumber::DeviceIo);
            Utf16LineReader reader(input, ByteOrder::BigEndian, block);
            std::vector<std::string> lines;
            std::string current;
            std::string_view piece;
            bool endsLine = false;
            bool threw = false;
            try {
                while (reader.ReadPiece(piece, endsLine)) {
                    current.append(piece);
                    // std::exchange moves the finished line out and leaves `current` empty for the
                    // next one. Text of a line cut off by the failure stays in `current` and is
                    // not counted as a line.
                    if (endsLine) lines.push_back(std::exchange(current, {}));
                }
            } catch (const PlatformError& e) {
                threw = true;
                EXPECT_EQ(e.number(), ErrorNumber::DeviceIo);
            }
            ASSERT_TRUE(threw) << "the failure was reported as the end of the file";
            // "three" is missing here on purpose: it is ended by the end of the file alone, which
            // the reader does not reach in any of these rounds.
            const std::vector<std::string> all = {Bytes(u"one", ByteOrder::BigEndian),
                                                  Bytes(u"two", ByteOrder::BigEndian)};
            ASSERT_LE(lines.size(), all.size());
            EXPECT_TRUE(std::equal(lines.begin(), lines.end(), all.begin()));
            const std::size_t reads = input.reads();
            EXPECT_FALSE(reader.ReadPiece(piece, endsLine));
            EXPECT_EQ(input.reads(), reads);
            EXPECT_EQ(reader.TrailingByte(), "");
        }
    }
}

TEST(Utf16LineWriting, AWriteErrorStaysAndTheMarkIsWrittenEvenWithoutLines) {
    MemoryOutput empty;
    Utf16LineWriter writer(empty, ByteOrder::BigEndian);
    // Finish must write the mark even when no piece and no line end came before it, or a file
    // without lines would lose it.
    writer.Finish();
    EXPECT_EQ(empty.bytes(), "\xFE\xFF");

    // Room for the two bytes of the mark and the first of the two bytes of "a", so the failure
    // falls in the middle of a unit.
    MemoryOutput full(3, ErrorNumber::DiskFull);
    Utf16LineWriter failing(full, ByteOrder::LittleEndian, 1);
    EXPECT_THROW(failing.WritePiece(Bytes(u"ab", ByteOrder::LittleEndian)), PlatformError);
    EXPECT_THROW(failing.EndLine(), PlatformError);
    EXPECT_THROW(failing.Finish(), PlatformError);
    EXPECT_EQ(full.finishes(), 0);
    // The literal is split in two because a hex escape takes in all hex digits that follow:
    // "\xFEa" would be read as one escape, with the letter as its last digit.
    EXPECT_EQ(full.bytes(),
              "\xFF\xFE"
              "a");
}

}  // namespace
