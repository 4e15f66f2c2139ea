// SPDX-License-Identifier: MIT
// Line ends read with an LF alone ending a line too, as the terminal's conversion of LF files
// asks: in bytes and in UTF-16 units of both orders, whatever the block and read sizes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text_lines.h"
#include "platform/utf16_lines.h"
#include "support/memory_files.h"

namespace {

using platform::ByteOrder;
using testing_support::MemoryInput;

// Appends pieces until one is flagged as ending a line, so a line cut into several pieces by small
// blocks comes back whole. Whatever is left in current when ReadPiece returns false is dropped:
// "a\nb" gives its "b" only because the reader flags the last piece too, though no line end
// follows it.
template <typename Reader>
std::vector<std::string> Lines(Reader& reader) {
    std::vector<std::string> lines;
    std::string current;
    std::string_view piece;
    bool endsLine = false;
    while (reader.ReadPiece(piece, endsLine)) {
        current.append(piece);
        if (endsLine) {
            lines.push_back(current);
            current.clear();
        }
    }
    return lines;
}

// Builds a file image: the byte order mark, then two bytes per character with a zero as the high
// byte, which is right for ASCII only. "a" becomes FF FE 61 00 in little endian and FE FF 00 61 in
// big endian.
std::string Utf16(const std::string& ascii, ByteOrder order) {
    std::string bytes = order == ByteOrder::LittleEndian ? "\xFF\xFE" : "\xFE\xFF";
    for (const char c : ascii) {
        // The braces matter: they make a string of these two chars. With parentheses the first
        // would be a count, 97 NULs for 'a' in one order and an empty string in the other.
        bytes += order == ByteOrder::LittleEndian ? std::string{c, '\0'} : std::string{'\0', c};
    }
    return bytes;
}

struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> lines;  // with the option; ASCII, one byte per character
};

const std::vector<Case> kCases = {
    {"LF alone", "a\nb\n", {"a", "b"}},
    {"LF alone, no end at the end", "a\nb", {"a", "b"}},
    {"CR LF stays one line end", "a\r\nb\r\n", {"a", "b"}},
    {"CR alone", "a\rb", {"a", "b"}},
    {"LF CR is two ends", "a\n\rb", {"a", "", "b"}},
    {"empty lines of LFs", "\n\n", {"", ""}},
    {"mixed", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
};

TEST(LfLineEnds, EndLinesInBytesAtAnyBlockSize) {
    for (const Case& c : kCases) {
        // Small blocks part a CR from its LF: at 2 bytes "a\r\nb" is read as "a\r" and "\nb", and
        // the LF must not end a second, empty line. The largest block holds each text whole.
        for (const std::size_t block :
             {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{1} << 20}) {
            MemoryInput input(c.text, 1);
            platform::LineReader reader(input, block);
            reader.EndLinesAtLf();
            EXPECT_EQ(Lines(reader), c.lines) << c.name << ", block " << block;
        }
    }
    MemoryInput plain("a\nb\n");
    platform::LineReader reader(plain);
    EXPECT_EQ(Lines(reader), std::vector<std::string>{"a\nb\n"}) << "without the option LF is text";
}

TEST(LfLineEnds, EndLinesInUtf16UnitsOfBothOrders) {
    for (const ByteOrder order : {ByteOrder::LittleEndian, ByteOrder::BigEndian}) {
        for (const Case& c : kCases) {
            // Even sizes, as a unit is two bytes; a block of 2 holds one unit, so CR and LF never
            // share a block.
            for (const std::size_t block :
                 {std::size_t{2}, std::size_t{4}, std::size_t{6}, std::size_t{1} << 20}) {
                MemoryInput input(Utf16(c.text, order), 3);
                platform::Utf16LineReader reader(input, order, block);
                reader.EndLinesAtLf();
                std::vector<std::string> expected;
                // Lines come back as raw bytes in the order of the input, without the mark, so its
                // two bytes are cut off here.
                for (const std::string& line : c.lines)
                    expected.push_back(Utf16(line, order).substr(2));
                EXPECT_EQ(Lines(reader), expected) << c.name << ", block " << block;
            }
        }
        // U+0A0D holds an LF and a CR byte, in neither unit: text, in both orders.
        const std::string tricky =
            Utf16("a", order) +
            (order == ByteOrder::LittleEndian ? std::string("\x0D\x0A") : std::string("\x0A\x0D"));
        MemoryInput input(tricky);
        platform::Utf16LineReader reader(input, order);
        reader.EndLinesAtLf();
        // A search for single bytes 0D or 0A would split here; only whole units may be compared.
        EXPECT_EQ(Lines(reader).size(), 1u);
    }
}

}  // namespace
