// SPDX-License-Identifier: MIT
#include "core/text_scan.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/text_lines.h"

namespace core {

namespace {

constexpr std::size_t kBlock = std::size_t{1} << 20;

// One block serves every scan of a thread: allocated and freed for each of many small files, a
// block this large costs the allocator more than reading such a file costs the kernel.
platform::ByteBlock& ScanBlock() {
    thread_local platform::ByteBlock block(kBlock);
    return block;
}

bool IsPadding(unsigned char byte) {
    return byte == 0x00 || byte == 0x1A;
}

// How many neighbouring byte pairs of `bytes` make `pair` true. The pairs are counted in runs of
// fixed length, which the compiler turns into vector instructions: a memchr for each CR costs
// several times as much on text of short lines.
template <typename Pair>
std::uint64_t CountPairs(const unsigned char* bytes, std::size_t size, Pair pair) {
    constexpr std::size_t kRun = 64;
    std::uint64_t count = 0;
    std::size_t i = 0;
    for (; i + kRun < size; i += kRun) {
        unsigned char run = 0;
        for (std::size_t j = 0; j < kRun; ++j)
            run = static_cast<unsigned char>(run + pair(bytes[i + j], bytes[i + j + 1]));
        count += run;
    }
    for (; i + 1 < size; ++i) count += pair(bytes[i], bytes[i + 1]) ? 1U : 0U;
    return count;
}

// The code page 932 scan goes through each block at the speed of memory, so that reading the file
// once more costs little beside the copy and the rewrite: the first NUL is looked for with memchr
// until one is found, the padding only at the end of each block, the line ends by a counting loop.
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
    // An LF that no CR comes right before.
    void CountLoneLfs(const char* data, std::size_t size) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(data);
        if (bytes[0] == '\n' && previousByte_ != '\r') ++loneLfs_;
        loneLfs_ += CountPairs(bytes, size, [](unsigned char a, unsigned char b) {
            return (a != '\r') & (b == '\n');
        });
    }

    // A CR followed by anything but LF is a line end to change.
    void CountLineEnds(const char* data, std::size_t size) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(data);
        if (crWaiting_ && bytes[0] != '\n') ++lonelyCrs_;
        lonelyCrs_ += CountPairs(bytes, size, [](unsigned char a, unsigned char b) {
            return (a == '\r') & (b != '\n');
        });
        crWaiting_ = bytes[size - 1] == '\r';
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
    platform::ByteBlock& block = ScanBlock();
    Cp932Scanner scanner;
    for (;;) {
        const std::size_t got = input.Read(block.data(), block.size());
        if (got == 0) break;
        scanner.Feed(block.data(), got);
    }
    TextScan scan = scanner.Result(lfEndsLines);
    return scan;
}

// UTF-16 files are few beside code page 932 ones: they are read unit by unit, a byte that ends a
// block without its partner carried to the next one.
TextScan ScanUtf16Text(platform::InputFile& input, platform::ByteOrder order, bool lfEndsLines) {
    platform::ByteBlock& block = ScanBlock();
    const bool little = order == platform::ByteOrder::LittleEndian;
    std::uint64_t offset = 0;   // bytes read so far
    std::uint64_t unitEnd = 0;  // bytes that whole units (and the mark) take so far
    std::uint64_t contentEnd = 0;
    bool nulSeen = false;
    std::uint64_t firstNul = 0;
    char16_t last = 0;
    char16_t beforeLast = 0;
    char16_t previous = 0;
    bool crWaiting = false;
    std::uint64_t lonelyCrs = 0;
    std::uint64_t loneLfs = 0;
    int carried = -1;
    const auto take = [&](unsigned char first, unsigned char second) {
        const char16_t unit = little ? static_cast<char16_t>(first | (second << 8))
                                     : static_cast<char16_t>((first << 8) | second);
        const std::uint64_t at = unitEnd;
        unitEnd += 2;
        if (at < platform::kByteOrderMarkSize) return;  // the mark belongs to no line
        if (crWaiting && unit != u'\n') ++lonelyCrs;
        if (unit == u'\n' && previous != u'\r') ++loneLfs;
        crWaiting = unit == u'\r';
        if (unit == 0 && !nulSeen) {
            nulSeen = true;
            firstNul = at;
        }
        if (unit != 0 && unit != 0x1A) {
            contentEnd = unitEnd;
            beforeLast = previous;
            last = unit;
        }
        previous = unit;
    };
    for (;;) {
        const std::size_t got = input.Read(block.data(), block.size());
        if (got == 0) break;
        std::size_t i = 0;
        if (carried >= 0) {
            take(static_cast<unsigned char>(carried), static_cast<unsigned char>(block[0]));
            carried = -1;
            i = 1;
        }
        for (; i + 1 < got; i += 2) {
            take(static_cast<unsigned char>(block[i]), static_cast<unsigned char>(block[i + 1]));
        }
        if (i < got) carried = static_cast<unsigned char>(block[i]);
        offset += got;
    }
    TextScan scan;
    scan.size = offset;
    // A file of odd length keeps every unit as content: its last byte is no unit of padding.
    if (carried >= 0) contentEnd = offset;
    scan.contentEnd = std::max<std::uint64_t>(contentEnd, std::min<std::uint64_t>(offset, 2));
    scan.binary = nulSeen && firstNul < scan.contentEnd;
    scan.linesToEnd = lonelyCrs + (crWaiting && contentEnd == unitEnd ? 1 : 0);
    const bool lastEnded = last == u'\r' || (last == u'\n' && (beforeLast == u'\r' || lfEndsLines));
    if (contentEnd > platform::kByteOrderMarkSize && !lastEnded) ++scan.linesToEnd;
    scan.loneLfs = loneLfs;
    if (lfEndsLines) scan.linesToEnd += loneLfs;
    return scan;
}

}  // namespace core
