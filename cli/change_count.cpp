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

namespace {

// The line rules of the newline conversion over one character at a time, a byte of code page 932
// or a unit of UTF-16: a CR alone, a CR at the end and a last line without an end each get a new
// line end; a CR LF keeps its own. With `lfEndsLines` an LF alone is a line end to replace too.
class LineEndCounter {
  public:
    explicit LineEndCounter(bool lfEndsLines) : lfEndsLines_(lfEndsLines) {}

    void Feed(char16_t c) {
        if (afterCr_) {
            afterCr_ = false;
            if (c == u'\n') return;  // CR LF: this line keeps its end
            ++count_;                // CR alone
        }
        if (lfEndsLines_ && c == u'\n') {
            ++count_;
            lineOpen_ = false;
            return;
        }
        afterCr_ = c == u'\r';
        lineOpen_ = !afterCr_;
    }
    std::uint64_t Finish() const { return count_ + (afterCr_ ? 1 : 0) + (lineOpen_ ? 1 : 0); }

  private:
    bool lfEndsLines_;
    std::uint64_t count_ = 0;
    bool afterCr_ = false;   // the character before was a CR whose line end is not yet known
    bool lineOpen_ = false;  // characters of a line stand after the last line end
};

}  // namespace

std::uint64_t CountLinesToEnd(platform::InputFile& file, bool lfEndsLines) {
    char block[4096];
    LineEndCounter counter(lfEndsLines);
    for (;;) {
        const std::size_t got = file.Read(block, sizeof block);
        if (got == 0) break;
        for (std::size_t i = 0; i < got; ++i) counter.Feed(static_cast<unsigned char>(block[i]));
    }
    return counter.Finish();
}

std::uint64_t CountUtf16LinesToEnd(platform::InputFile& file, platform::ByteOrder order,
                                   bool lfEndsLines) {
    char block[4096];
    LineEndCounter counter(lfEndsLines);
    std::size_t markLeft = platform::kByteOrderMarkSize;
    int firstByte = -1;  // the first byte of a unit whose second has not come yet
    for (;;) {
        const std::size_t got = file.Read(block, sizeof block);
        if (got == 0) break;
        for (std::size_t i = 0; i < got; ++i) {
            const auto byte = static_cast<unsigned char>(block[i]);
            if (markLeft > 0) {
                --markLeft;
            } else if (firstByte < 0) {
                firstByte = byte;
            } else {
                counter.Feed(static_cast<char16_t>(order == platform::ByteOrder::LittleEndian
                                                       ? (byte << 8) | firstByte
                                                       : (firstByte << 8) | byte));
                firstByte = -1;
            }
        }
    }
    return counter.Finish();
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
