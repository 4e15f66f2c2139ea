// SPDX-License-Identifier: MIT
#include "core/text_scan.h"

#include <cstring>
#include <string>

#include "platform/text_lines.h"

namespace core {

namespace {

constexpr std::size_t kBlock = std::size_t{1} << 20;

bool IsPadding(unsigned char byte) {
    return byte == 0x00 || byte == 0x1A;
}

// The code page 932 scan goes through each block with memchr, so that reading the file once more
// costs little beside the copy and the rewrite: the first NUL is looked for until one is found,
// the padding only at the end of each block, and the line ends at each CR.
class Cp932Scanner {
  public:
    void Feed(const char* data, std::size_t size) {
        if (!nulSeen_) {
            if (const void* nul = std::memchr(data, 0, size)) {
                nulSeen_ = true;
                firstNul_ =
                    offset_ + static_cast<std::uint64_t>(static_cast<const char*>(nul) - data);
            }
        }
        std::size_t kept = size;
        while (kept > 0 && IsPadding(static_cast<unsigned char>(data[kept - 1]))) --kept;
        if (kept > 0) {
            contentEnd_ = offset_ + kept;
            beforeLast_ = kept >= 2 ? data[kept - 2] : previousByte_;
            last_ = data[kept - 1];
        }
        CountLineEnds(data, size);
        CountLoneLfs(data, size);
        previousByte_ = data[size - 1];
        offset_ += size;
    }

    TextScan Result(bool lfEndsLines) const {
        TextScan scan;
        scan.loneLfs = loneLfs_;
        scan.size = offset_;
        scan.contentEnd = contentEnd_;
        scan.binary = nulSeen_ && firstNul_ < contentEnd_;
        // A CR that ended the last block ended the file: no LF follows it.
        scan.linesToEnd = lonelyCrs_ + (crWaiting_ ? 1 : 0);
        // The last line of the content has an end when the content ends with CR or CR LF.
        const bool lastEnded =
            last_ == '\r' || (last_ == '\n' && (beforeLast_ == '\r' || lfEndsLines));
        if (contentEnd_ > 0 && !lastEnded) ++scan.linesToEnd;
        if (lfEndsLines) scan.linesToEnd += loneLfs_;
        return scan;
    }

  private:
    void CountLoneLfs(const char* data, std::size_t size) {
        for (std::size_t pos = 0;;) {
            const void* lf = std::memchr(data + pos, '\n', size - pos);
            if (lf == nullptr) return;
            pos = static_cast<std::size_t>(static_cast<const char*>(lf) - data);
            const char before = pos == 0 ? previousByte_ : data[pos - 1];
            if (before != '\r') ++loneLfs_;
            if (++pos == size) return;
        }
    }

    void CountLineEnds(const char* data, std::size_t size) {
        std::size_t pos = 0;
        if (crWaiting_) {
            if (data[0] != '\n') ++lonelyCrs_;
            crWaiting_ = false;
        }
        while (const void* cr = std::memchr(data + pos, '\r', size - pos)) {
            pos = static_cast<std::size_t>(static_cast<const char*>(cr) - data) + 1;
            if (pos == size) {
                crWaiting_ = true;
                return;
            }
            if (data[pos] != '\n') ++lonelyCrs_;
        }
    }

    std::uint64_t offset_ = 0;
    bool nulSeen_ = false;
    std::uint64_t firstNul_ = 0;
    std::uint64_t contentEnd_ = 0;
    char last_ = 0;
    char beforeLast_ = 0;
    char previousByte_ = 0;
    bool crWaiting_ = false;  // a CR ended the last block; its LF, if any, begins the next
    std::uint64_t lonelyCrs_ = 0;
    std::uint64_t loneLfs_ = 0;
};

}  // namespace

TextScan ScanCp932Text(platform::InputFile& input, bool lfEndsLines) {
    platform::ByteBlock block(kBlock);
    Cp932Scanner scanner;
    for (;;) {
        const std::size_t got = input.Read(block.data(), block.size());
        if (got == 0) break;
        scanner.Feed(block.data(), got);
    }
    TextScan scan = scanner.Result(lfEndsLines);
    return scan;
}

// UTF-16 files are few and small beside code page 932 ones: they are read unit by unit. The whole
// file is gathered first, as the rules need its last units.
TextScan ScanUtf16Text(platform::InputFile& input, platform::ByteOrder order, bool lfEndsLines) {
    std::string bytes;
    platform::ByteBlock block(kBlock);
    for (;;) {
        const std::size_t got = input.Read(block.data(), block.size());
        if (got == 0) break;
        bytes.append(block.data(), got);
    }
    const auto unitAt = [&](std::size_t pos) {
        const auto first = static_cast<unsigned char>(bytes[pos]);
        const auto second = static_cast<unsigned char>(bytes[pos + 1]);
        return order == platform::ByteOrder::LittleEndian
                   ? static_cast<char16_t>(first | (second << 8))
                   : static_cast<char16_t>((first << 8) | second);
    };
    TextScan scan;
    scan.size = bytes.size();
    const std::size_t mark = std::min(bytes.size(), platform::kByteOrderMarkSize);
    const std::size_t units = (bytes.size() - mark) / 2;
    const bool odd = (bytes.size() - mark) % 2 != 0;
    std::size_t content = units;
    if (!odd) {
        while (content > 0 && (unitAt(mark + 2 * (content - 1)) == 0 ||
                               unitAt(mark + 2 * (content - 1)) == 0x1A)) {
            --content;
        }
    }
    scan.contentEnd = odd ? bytes.size() : mark + 2 * content;
    for (std::size_t i = 0; i < content; ++i) {
        const char16_t unit = unitAt(mark + 2 * i);
        if (unit == 0) scan.binary = true;
        if (unit == u'\r' && (i + 1 >= content || unitAt(mark + 2 * (i + 1)) != u'\n')) {
            ++scan.linesToEnd;
        }
        if (unit == u'\n' && (i == 0 || unitAt(mark + 2 * (i - 1)) != u'\r')) {
            ++scan.loneLfs;
            if (lfEndsLines) ++scan.linesToEnd;
        }
    }
    if (content > 0) {
        const char16_t last = unitAt(mark + 2 * (content - 1));
        const bool afterCr = content >= 2 && unitAt(mark + 2 * (content - 2)) == u'\r';
        const bool lastEnded = last == u'\r' || (last == u'\n' && (afterCr || lfEndsLines));
        if (!lastEnded) ++scan.linesToEnd;
    }
    return scan;
}

}  // namespace core
