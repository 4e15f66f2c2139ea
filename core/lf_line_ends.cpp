// SPDX-License-Identifier: MIT
#include "core/lf_line_ends.h"

#include <cstring>

#include "platform/byte_order_mark.h"

namespace core {

namespace {

// Searches a file, block by block, for an LF without a CR right before it and stops at the first
// one. HasLoneLf() looks at the first bytes for a byte order mark and picks the scan by 16-bit
// units or the scan by bytes. Both carry what came before from one block to the next, so a CR LF
// split between two reads still counts as a pair.
constexpr std::size_t kBlock = 64 * 1024;

bool BytesHoldLoneLf(platform::InputFile& file) {
    std::string block(kBlock, '\0');
    char before = '\0';  // the byte before the block's first
    for (;;) {
        const std::size_t got = file.Read(block.data(), block.size());
        if (got == 0) return false;
        const char* at = block.data();
        const char* const end = block.data() + got;
        while (const auto* lf = static_cast<const char*>(
                   std::memchr(at, '\n', static_cast<std::size_t>(end - at)))) {
            // For an LF that opens the block, lf[-1] would lie outside the buffer, so the byte
            // kept from the last block is used.
            const char previous = lf == block.data() ? before : lf[-1];
            if (previous != '\r') return true;
            at = lf + 1;
        }
        before = block[got - 1];
    }
}

// Bytes alone would mislead here: U+0A41 is stored as 41 0A in little-endian order, but its unit
// is 0x0A41 and no LF. An odd byte at the end of the file is ignored.
bool UnitsHoldLoneLf(platform::InputFile& file, platform::ByteOrder order) {
    std::string block(kBlock, '\0');
    std::size_t skip = platform::kByteOrderMarkSize;
    int first = -1;  // the first byte of a unit whose second has not come yet
    char16_t previous = 0;
    for (;;) {
        const std::size_t got = file.Read(block.data(), block.size());
        if (got == 0) return false;
        for (std::size_t i = 0; i < got; ++i) {
            const auto byte = static_cast<unsigned char>(block[i]);
            if (skip > 0) {
                --skip;
            } else if (first < 0) {
                first = byte;
            } else {
                const auto unit = static_cast<char16_t>(order == platform::ByteOrder::LittleEndian
                                                            ? (byte << 8) | first
                                                            : (first << 8) | byte);
                first = -1;
                if (unit == u'\n' && previous != u'\r') return true;
                previous = unit;
            }
        }
    }
}

}  // namespace

bool HasLoneLf(platform::FirstBytesInput& file) {
    const auto mark = platform::ByteOrderMarkOf(file.First(platform::kByteOrderMarkSize));
    return mark ? UnitsHoldLoneLf(file, *mark) : BytesHoldLoneLf(file);
}

}  // namespace core
