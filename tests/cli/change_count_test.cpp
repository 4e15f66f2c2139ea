// SPDX-License-Identifier: MIT
// The counts of a dry run, read one byte at a time so that every line end also falls across the
// boundary of two reads.
#include "cli/change_count.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ByteByByte : public platform::InputFile {
  public:
    explicit ByteByByte(std::string bytes) : bytes_(std::move(bytes)) {}
    std::size_t Read(char* buffer, std::size_t size) override {
        if (at_ == bytes_.size() || size == 0) return 0;
        buffer[0] = bytes_[at_++];
        return 1;
    }

  private:
    std::string bytes_;
    std::size_t at_ = 0;
};

// Lines that the newline conversion gives a new line end (see the conversion's rules).
TEST(ChangeCount, LinesToEndAreThoseWithoutCrLf) {
    const struct {
        std::string bytes;
        std::uint64_t expected;
    } cases[] = {
        {"", 0},
        {"a\r\nb\r\n", 0},
        {"a\rb\r", 2},
        {"a\r\rb", 3},        // A CR CR B: two lines ended by a CR alone and one without an end
        {"a\nb\nc", 1},       // line feeds alone are text: one line
        {"a\r\n\nb\r\n", 0},  // CR LF LF: the second LF begins the next line's text
        {"a\r\nb", 1},
        {"\r", 1},
        {"\n", 1},
    };
    for (const auto& c : cases) {
        ByteByByte file(c.bytes);
        EXPECT_EQ(cli::CountLinesToEnd(file), c.expected) << testing::PrintToString(c.bytes);
    }
}

// The same rules over the 16-bit units of a UTF-16 file, in both byte orders: the mark and an odd
// trailing byte belong to no line, and a byte 13 or 10 inside another unit is no line end.
TEST(ChangeCount, Utf16LinesToEndAreCountedByTheirUnits) {
    const struct {
        std::u16string units;
        std::string trailing;
        std::uint64_t expected;
    } cases[] = {
        {u"", "", 0},        {u"a\r\nb\r\n", "", 0},   {u"a\rb\r", "", 2}, {u"a\nb", "", 1},
        {u"a\r\nb", "x", 1}, {u"\u0D0A\u0A0D", "", 1},  // units holding the bytes 13 and 10: one
                                                        // line without an end
    };
    for (const auto order : {platform::ByteOrder::LittleEndian, platform::ByteOrder::BigEndian}) {
        for (const auto& c : cases) {
            std::string bytes(platform::ByteOrderMark(order));
            for (const char16_t unit : c.units) {
                const char high = static_cast<char>(unit >> 8);
                const char low = static_cast<char>(unit & 0xFF);
                bytes += order == platform::ByteOrder::LittleEndian ? std::string{low, high}
                                                                    : std::string{high, low};
            }
            ByteByByte file(bytes + c.trailing);
            EXPECT_EQ(cli::CountUtf16LinesToEnd(file, order), c.expected)
                << testing::PrintToString(bytes + c.trailing);
        }
    }
}

TEST(ChangeCount, LocateFixesCountEveryRewrittenCommand) {
    ByteByByte file("@LOCATE(1,2)@LOCATE(3,4)\r\n@LOCATE(5;6)\r@locate(1@LOCATE(2,3)\r");
    EXPECT_EQ(cli::CountLocateFixes(file), 3U);
}

}  // namespace
