// SPDX-License-Identifier: MIT
// Which text a file holds: only the two bytes of a UTF-16 mark make it anything but code page 932;
// and the lines read after a look at those bytes still start at the file's first byte.
#include "platform/byte_order_mark.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/first_bytes_input.h"
#include "platform/text_lines.h"
#include "support/memory_files.h"

namespace {

using platform::ByteOrder;
using platform::ByteOrderMarkOf;
using testing_support::MemoryInput;

TEST(ByteOrderMark, OnlyTheTwoMarksAreUtf16) {
    const struct {
        const char* what;
        std::string first;
        std::optional<ByteOrder> order;
    } cases[] = {
        {"little endian", "\xFF\xFE", ByteOrder::LittleEndian},
        {"little endian with text", "\xFF\xFE\x41\x00", ByteOrder::LittleEndian},
        {"big endian with text", "\xFE\xFF\x00\x41", ByteOrder::BigEndian},
        {"empty file", "", std::nullopt},
        {"half a mark", "\xFF", std::nullopt},
        {"the mark's bytes later in the file", "a\xFF\xFE", std::nullopt},
        {"UTF-8 mark", "\xEF\xBB\xBF", std::nullopt},
        // Text that an encoding guess would take for UTF-16 stays code page 932.
        {"little-endian text without a mark", std::string("a\0\r\0", 4), std::nullopt},
        {"code page 932 text", "\x82\xA0\r\n", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ByteOrderMarkOf(c.first), c.order) << c.what;
    for (const ByteOrder order : {ByteOrder::LittleEndian, ByteOrder::BigEndian})
        EXPECT_EQ(ByteOrderMarkOf(platform::ByteOrderMark(order)), order);
}

TEST(ByteOrderMark, OnlyTheTwoUtf32MarksAreUtf32) {
    EXPECT_TRUE(platform::IsUtf32Mark(std::string("\xFF\xFE\0\0", 4)));
    EXPECT_TRUE(platform::IsUtf32Mark(std::string("\0\0\xFE\xFFmore", 8)));
    EXPECT_FALSE(platform::IsUtf32Mark(std::string("\xFF\xFE\0", 3)));
    EXPECT_FALSE(platform::IsUtf32Mark(std::string("\xFF\xFE\x41\0", 4)));
    EXPECT_FALSE(platform::IsUtf32Mark(std::string("\0\0\xFF\xFE", 4)));
    EXPECT_FALSE(platform::IsUtf32Mark(""));
}

TEST(ByteOrderMark, FirstBytesAreReadThroughShortReads) {
    MemoryInput oneByteAtATime("\xFE\xFF\x00\x41", 1);
    EXPECT_EQ(platform::ReadFirstBytes(oneByteAtATime, 2), "\xFE\xFF");
    MemoryInput tiny("\xFF");
    EXPECT_EQ(platform::ReadFirstBytes(tiny, 2), "\xFF");
    MemoryInput empty("");
    EXPECT_EQ(platform::ReadFirstBytes(empty, 2), "");
}

// The bytes looked at are read once and handed out again, so the lines read after them are the
// whole file's, through any pattern of short reads.
TEST(ByteOrderMark, LinesReadAfterALookAtTheFirstBytesStartAtTheFirstByte) {
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{2}, testing_support::kNever}) {
        for (const std::string file : {"ab\rcd", "a", ""}) {
            MemoryInput input(file, chunk);
            platform::FirstBytesInput fromStart(input);
            EXPECT_EQ(fromStart.First(2), file.substr(0, 2));
            // A second look, for more and then for fewer bytes, reads on from the first one.
            EXPECT_EQ(fromStart.First(4), file.substr(0, 4));
            EXPECT_EQ(fromStart.First(2), file.substr(0, 2));
            platform::LineReader reader(fromStart, 3);
            std::string all;
            std::string line;
            while (reader.ReadLine(line)) all += line + "|";
            EXPECT_EQ(all, file == "ab\rcd" ? "ab|cd|" : file.empty() ? "" : "a|") << chunk;
        }
    }
}

}  // namespace
