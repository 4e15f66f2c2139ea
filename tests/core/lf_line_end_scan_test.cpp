// SPDX-License-Identifier: MIT
// The reading of a whole text before the newline conversion decides on it: the LFs that no CR
// comes right before, and the lines to end when such an LF ends a line too, whatever the reads.
#include <gtest/gtest.h>

#include <string>

#include "core/text_scan.h"
#include "support/memory_files.h"

namespace {

using testing_support::MemoryInput;

std::string Utf16Le(const std::string& ascii) {
    std::string bytes = "\xFF\xFE";
    for (const char c : ascii) bytes += std::string{c, '\0'};
    return bytes;
}

TEST(LfLineEndScan, CountsLoneLfsAndTheLinesToEndWithAndWithoutThem) {
    const struct {
        const char* text;
        std::uint64_t loneLfs;
        std::uint64_t toEnd;    // an LF alone is text
        std::uint64_t toEndLf;  // an LF alone ends a line
    } cases[] = {
        {"a\r\nb\r\n", 0, 0, 0},  {"a\nb\n", 2, 1, 2}, {"a\nb", 1, 1, 2},   {"\n", 1, 1, 1},
        {"a\r\nb\nc\r", 1, 1, 2}, {"a\n\rb", 1, 2, 3}, {"\r\n\n", 1, 1, 1}, {"a\rb\r", 0, 2, 2},
    };
    for (const auto& c : cases) {
        for (const std::size_t chunk : {std::size_t{1}, std::size_t{2}, testing_support::kNever}) {
            for (const bool lf : {false, true}) {
                MemoryInput bytes(c.text, chunk);
                const core::TextScan scan = core::ScanCp932Text(bytes, lf);
                EXPECT_EQ(scan.loneLfs, c.loneLfs) << c.text << " chunk " << chunk;
                EXPECT_EQ(scan.linesToEnd, lf ? c.toEndLf : c.toEnd)
                    << c.text << " chunk " << chunk;
            }
        }
        for (const bool lf : {false, true}) {
            MemoryInput units(Utf16Le(c.text), 3);
            const core::TextScan scan =
                core::ScanUtf16Text(units, platform::ByteOrder::LittleEndian, lf);
            EXPECT_EQ(scan.loneLfs, c.loneLfs) << "UTF-16 " << c.text;
            EXPECT_EQ(scan.linesToEnd, lf ? c.toEndLf : c.toEnd) << "UTF-16 " << c.text;
        }
    }
    // U+0A0D holds an LF byte and a CR byte but neither unit.
    MemoryInput units(std::string("\xFF\xFE\x0D\x0A", 4));
    EXPECT_EQ(core::ScanUtf16Text(units, platform::ByteOrder::LittleEndian).loneLfs, 0u);
}

}  // namespace
