// SPDX-License-Identifier: MIT
#include "platform/utf16_lines.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "platform/errors.h"

namespace platform {

namespace {

constexpr std::size_t kUnit = 2;

// The units as they lie in the file, in each byte order.
constexpr std::string_view kLittleEndianLf("\n\0", 2);
constexpr std::string_view kBigEndianLf("\0\n", 2);
constexpr std::string_view kLittleEndianCrLf("\r\0\n\0", 4);
constexpr std::string_view kBigEndianCrLf("\0\r\0\n", 4);

}  // namespace

Utf16LineReader::Utf16LineReader(InputFile& input, ByteOrder order, std::size_t blockSize)
    : input_(input), order_(order), block_(std::max(blockSize, kUnit)) {}

// Makes a whole unit available at pos_, unless the file ends before one. A unit whose first byte
// is the last of a read is completed by moving that byte to the front of the block.
bool Utf16LineReader::HaveUnit() {
    while (end_ - pos_ < kUnit && !eof_) {
        const std::size_t left = end_ - pos_;
        if (left != 0) block_.data()[0] = block_[pos_];
        pos_ = 0;
        end_ = left;
        std::size_t got = 0;
        try {
            got = input_.Read(block_.data() + left, block_.size() - left);
        } catch (...) {
            failed_ = true;
            throw;
        }
        if (got == 0) eof_ = true;
        end_ += got;
    }
    return end_ - pos_ >= kUnit;
}

bool Utf16LineReader::UnitAt(std::size_t pos, std::string_view unit) const {
    return block_[pos] == unit[0] && block_[pos + 1] == unit[1];
}

// The offset of the first unit among the whole units of [start, start + length) that is `one` or
// `other`, or length. Four units at a time: a search for the byte 13 alone would stop far more
// often at other characters (U+300D, the closing corner bracket, is 0D 30 in little endian) than
// at CRs.
std::size_t Utf16LineReader::FindUnit(const char* start, std::size_t length, char16_t one,
                                      char16_t other) const {
    constexpr std::uint64_t kLanes = 0x0001000100010001;
    constexpr std::uint64_t kLaneTops = 0x8000800080008000;
    constexpr std::size_t kWord = sizeof(std::uint64_t);
    // A unit as a 16-bit lane of a word loaded from the file's bytes on this machine.
    const bool sameOrder =
        (order_ == ByteOrder::LittleEndian) == (std::endian::native == std::endian::little);
    const auto lanes = [&](char16_t unit) {
        const auto swapped = static_cast<std::uint64_t>(((unit & 0xFF) << 8) | (unit >> 8));
        return (sameOrder ? std::uint64_t{unit} : swapped) * kLanes;
    };
    const std::uint64_t ones = lanes(one);
    const std::uint64_t others = lanes(other);
    // A lane that equals the unit is zero in the difference, and only then is its top bit set.
    const auto hasZeroLane = [](std::uint64_t diff) {
        return ((diff - kLanes) & ~diff & kLaneTops) != 0;
    };
    std::size_t at = 0;
    for (; at + kWord <= length; at += kWord) {
        std::uint64_t word = 0;
        std::memcpy(&word, start + at, kWord);
        if (hasZeroLane(word ^ ones) || hasZeroLane(word ^ others)) break;
    }
    for (; at < length; at += kUnit) {
        const auto low = static_cast<unsigned char>(start[at]);
        const auto high = static_cast<unsigned char>(start[at + 1]);
        const auto unit = static_cast<char16_t>(
            order_ == ByteOrder::LittleEndian ? (high << 8) | low : (low << 8) | high);
        if (unit == one || unit == other) return at;
    }
    return length;
}

// The offset of the first unit that ends a line: a CR, or with lfEndsLine_ also an LF.
std::size_t Utf16LineReader::FindLineEnd(const char* start, std::size_t length) const {
    return FindUnit(start, length, u'\r', lfEndsLine_ ? u'\n' : u'\r');
}

void Utf16LineReader::ReadMark() {
    markRead_ = true;
    const bool present = HaveUnit() && UnitAt(pos_, ByteOrderMark(order_));
    if (!present) {
        failed_ = true;
        throw PlatformError(ErrorNumber::Unexpected,
                            u"ファイルの先頭に UTF-16 のバイト順マークがありません。", {});
    }
    pos_ += kUnit;
}

bool Utf16LineReader::ReadPiece(std::string_view& piece, bool& endsLine) {
    if (failed_) return false;
    if (!markRead_) ReadMark();
    if (skipLf_) {
        skipLf_ = false;
        const std::string_view lf =
            order_ == ByteOrder::LittleEndian ? kLittleEndianLf : kBigEndianLf;
        if (HaveUnit() && UnitAt(pos_, lf)) pos_ += kUnit;
    }
    if (!HaveUnit()) {
        // No whole unit is left: a line whose pieces were handed out ends here; no line follows a
        // final line end, nor comes from a trailing byte.
        if (!inLine_) return false;
        inLine_ = false;
        piece = {};
        endsLine = true;
        return true;
    }
    const char* start = block_.data() + pos_;
    const std::size_t wholeUnits = (end_ - pos_) / kUnit * kUnit;
    const std::size_t cr = FindLineEnd(start, wholeUnits);
    if (cr == wholeUnits) {
        piece = std::string_view(start, wholeUnits);
        pos_ += wholeUnits;
        inLine_ = true;
        endsLine = false;
        return true;
    }
    piece = std::string_view(start, cr);
    const bool lone =
        lfEndsLine_ &&
        UnitAt(pos_ + cr, order_ == ByteOrder::LittleEndian ? kLittleEndianLf : kBigEndianLf);
    pos_ += cr + kUnit;
    skipLf_ = !lone;
    inLine_ = false;
    endsLine = true;
    return true;
}

std::string_view Utf16LineReader::TrailingByte() const {
    if (failed_ || !eof_ || end_ - pos_ >= kUnit) return {};
    return std::string_view(block_.data() + pos_, end_ - pos_);
}

Utf16LineWriter::Utf16LineWriter(OutputFile& output, ByteOrder order, std::size_t blockSize)
    : order_(order), bytes_(output, blockSize) {}

void Utf16LineWriter::PutMarkOnce() {
    if (markWritten_) return;
    markWritten_ = true;
    bytes_.WritePiece(ByteOrderMark(order_));
}

// Bytes after a trailing byte, or a piece of odd length, would shift every later unit.
void Utf16LineWriter::CheckOpenForLines() const {
    if (trailingWritten_) throw std::logic_error("Utf16LineWriter: line after the trailing byte");
}

void Utf16LineWriter::WritePiece(std::string_view piece) {
    CheckOpenForLines();
    if (piece.size() % kUnit != 0) throw std::logic_error("Utf16LineWriter: half a unit");
    PutMarkOnce();
    bytes_.WritePiece(piece);
}

void Utf16LineWriter::EndLine() {
    CheckOpenForLines();
    PutMarkOnce();
    bytes_.WritePiece(order_ == ByteOrder::LittleEndian ? kLittleEndianCrLf : kBigEndianCrLf);
}

void Utf16LineWriter::WriteTrailingByte(std::string_view byte) {
    CheckOpenForLines();
    if (byte.size() >= kUnit) throw std::logic_error("Utf16LineWriter: trailing unit");
    PutMarkOnce();
    bytes_.WritePiece(byte);
    trailingWritten_ = !byte.empty();
}

void Utf16LineWriter::Finish() {
    PutMarkOnce();
    bytes_.Finish();
}

void Utf16LineWriter::FinishUnsynced() {
    PutMarkOnce();
    bytes_.FinishUnsynced();
}

}  // namespace platform
