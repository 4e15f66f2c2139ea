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
