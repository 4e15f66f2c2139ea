// SPDX-License-Identifier: MIT
#include "platform/byte_order_mark.h"

#include <string>

namespace platform {

namespace {
constexpr std::string_view kLittleEndianMark = "\xFF\xFE";
constexpr std::string_view kBigEndianMark = "\xFE\xFF";
}  // namespace

std::optional<ByteOrder> ByteOrderMarkOf(std::string_view firstBytes) {
    // substr stops at the end of shorter input, so zero or one byte equals neither mark.
    const std::string_view mark = firstBytes.substr(0, kByteOrderMarkSize);
    if (mark == kLittleEndianMark) return ByteOrder::LittleEndian;
    if (mark == kBigEndianMark) return ByteOrder::BigEndian;
    return std::nullopt;
}

bool IsUtf32Mark(std::string_view firstBytes) {
    const std::string_view mark = firstBytes.substr(0, kUtf32MarkSize);
    // The length 4 is needed: without it the view would stop at the first NUL, leaving FF FE or
    // nothing to compare.
    return mark == std::string_view("\xFF\xFE\0\0", 4) ||
           mark == std::string_view("\0\0\xFE\xFF", 4);
}

std::string_view ByteOrderMark(ByteOrder order) {
    return order == ByteOrder::LittleEndian ? kLittleEndianMark : kBigEndianMark;
}

std::string ReadFirstBytes(InputFile& input, std::size_t count) {
    std::string bytes(count, '\0');
    std::size_t got = 0;
    while (got < count) {
        const std::size_t n = input.Read(bytes.data() + got, count - got);
        if (n == 0) break;
        got += n;
    }
    // Drops the zeros that no read filled: a file of just FF FE, asked for 4 bytes, would
    // otherwise pass for the UTF-32 mark FF FE 00 00.
    bytes.resize(got);
    return bytes;
}

}  // namespace platform
