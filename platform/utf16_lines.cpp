// SPDX-License-Identifier: MIT
#include "platform/utf16_lines.h"

#include <algorithm>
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

// Where the byte 13 of a CR unit lies within the unit.
std::size_t CrByteWithinUnit(ByteOrder order) {
    return order == ByteOrder::LittleEndian ? 0 : 1;
}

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

// The offset of the first CR unit among the whole units of [start, start + length), or length.
// Most bytes 13 of UTF-16 text belong to other characters (U+300D, the closing corner bracket, is
// 0D 30 in little endian), so each one found is checked for its place in a unit and its partner.
std::size_t Utf16LineReader::FindCr(const char* start, std::size_t length) const {
    const std::size_t crByte = CrByteWithinUnit(order_);
    const std::size_t otherByte = 1 - crByte;
    std::size_t from = 0;
    while (from < length) {
        const auto* found =
            static_cast<const char*>(std::memchr(start + from, '\r', length - from));
        if (found == nullptr) break;
        const auto at = static_cast<std::size_t>(found - start);
        if (at % kUnit == crByte && start[at - crByte + otherByte] == '\0') return at - crByte;
        from = at + 1;
    }
    return length;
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
    const std::size_t cr = FindCr(start, wholeUnits);
    if (cr == wholeUnits) {
        piece = std::string_view(start, wholeUnits);
        pos_ += wholeUnits;
        inLine_ = true;
        endsLine = false;
        return true;
    }
    piece = std::string_view(start, cr);
    pos_ += cr + kUnit;
    skipLf_ = true;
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

}  // namespace platform
