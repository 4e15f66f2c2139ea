// SPDX-License-Identifier: MIT
#include "cli/change_count.h"

#include "core/header_lines.h"
#include "core/header_name.h"
#include "core/locate_fix.h"
#include "platform/cp932.h"
#include "platform/text_lines.h"

namespace cli {

std::uint64_t CountLocateFixes(platform::InputFile& file) {
    platform::LineReader reader(file);
    core::LocateFix fix;
    std::string line;
    std::uint64_t count = 0;
    while (reader.ReadLine(line)) {
        if (line.find('@') != std::string::npos) count += fix.Apply(line, [] {});
    }
    return count;
}

std::uint64_t CountLinesToEnd(platform::InputFile& file) {
    char block[4096];
    std::uint64_t count = 0;
    bool afterCr = false;   // the byte before was a CR whose line end is not yet known
    bool lineOpen = false;  // bytes of a line stand after the last line end
    for (;;) {
        const std::size_t got = file.Read(block, sizeof block);
        if (got == 0) break;
        for (std::size_t i = 0; i < got; ++i) {
            const char byte = block[i];
            if (afterCr) {
                afterCr = false;
                if (byte == '\n') continue;  // CR LF: this line keeps its end
                ++count;                     // CR alone
            }
            if (byte == '\r') {
                afterCr = true;
                lineOpen = false;
            } else {
                lineOpen = true;
            }
        }
    }
    if (afterCr) ++count;
    if (lineOpen) ++count;
    return count;
}

std::uint64_t CountUtf16LinesToEnd(platform::InputFile& file, platform::ByteOrder order) {
    constexpr char16_t kCr = 0x000D;
    constexpr char16_t kLf = 0x000A;
    char block[4096];
    std::uint64_t count = 0;
    std::size_t markLeft = platform::kByteOrderMarkSize;
    int firstByte = -1;     // the first byte of a unit whose second has not come yet
    bool afterCr = false;   // the unit before was a CR whose line end is not yet known
    bool lineOpen = false;  // units of a line stand after the last line end
    for (;;) {
        const std::size_t got = file.Read(block, sizeof block);
        if (got == 0) break;
        for (std::size_t i = 0; i < got; ++i) {
            const auto byte = static_cast<unsigned char>(block[i]);
            if (markLeft > 0) {
                --markLeft;
                continue;
            }
            if (firstByte < 0) {
                firstByte = byte;
                continue;
            }
            const auto unit = static_cast<char16_t>(order == platform::ByteOrder::LittleEndian
                                                        ? (byte << 8) | firstByte
                                                        : (firstByte << 8) | byte);
            firstByte = -1;
            if (afterCr) {
                afterCr = false;
                if (unit == kLf) continue;  // CR LF: this line keeps its end
                ++count;                    // CR alone
            }
            if (unit == kCr) {
                afterCr = true;
                lineOpen = false;
            } else {
                lineOpen = true;
            }
        }
    }
    if (afterCr) ++count;
    if (lineOpen) ++count;
    return count;
}

std::vector<std::u16string> FinishedHeaderBlocks(platform::InputFile& file) {
    platform::LineReader reader(file);
    std::vector<std::u16string> blocks;
    std::string bytes;
    bool inBlock = false;
    std::u16string name;
    while (reader.ReadLine(bytes)) {
        const std::u16string line = platform::cp932::Decode(bytes);
        const core::HeaderLineKind kind = core::ClassifyHeaderLine(line);
        if (kind == core::HeaderLineKind::Skip) continue;
        if (!inBlock) {
            if (kind == core::HeaderLineKind::Start) {
                inBlock = true;
                name.clear();
            }
        } else if (kind == core::HeaderLineKind::End) {
            blocks.push_back(name);
            inBlock = false;
        } else if (auto derived = core::DeriveHeaderName(line)) {
            name = std::move(*derived);
        }
    }
    return blocks;
}

}  // namespace cli
