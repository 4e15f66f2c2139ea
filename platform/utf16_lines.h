// SPDX-License-Identifier: MIT
#pragma once
// Text lines of a UTF-16 file: the rules of platform/text_lines.h applied to its 16-bit code units
// instead of its bytes.
//
// The file begins with its byte-order mark, which belongs to no line. A CR unit ends a line; an LF
// unit right after that CR belongs to the same line end; an LF unit anywhere else is text. The last
// line ends with the file's last whole unit; a final line end is not followed by an empty line,
// and a file of the mark alone has no lines. A file of odd length ends in a byte that is no unit:
// it belongs to no line and is handed over on its own, so that it can be kept as it is. Lines are
// handed over as the bytes they were read from and never decoded, so every unit, a lone surrogate
// included, keeps its bytes. Reading goes through large blocks and hands a line over piece by
// piece, as platform::LineReader does, so that one enormous line is never held in memory.
#include <cstddef>
#include <string_view>

#include "platform/byte_order_mark.h"
#include "platform/file_system.h"
#include "platform/text_lines.h"

namespace platform {

class Utf16LineReader {
  public:
    Utf16LineReader(InputFile& input, ByteOrder order,
                    std::size_t blockSize = LineReader::kDefaultBlock);

    // Reads the next piece of the current line: whole units, an even number of bytes, at most a
    // block. `endsLine` is true when the piece is the last of its line (it may be empty, e.g. for
    // an empty line). False when the file has no further line. The first call reads the mark: an
    // input that does not begin with the mark of `order` is not the text it was taken for, and
    // throws PlatformError. A failing read throws PlatformError; the reader is then finished.
    bool ReadPiece(std::string_view& piece, bool& endsLine);

    // From here on an LF unit that no CR unit precedes ends a line too (see LineReader).
    void EndLinesAtLf() { lfEndsLine_ = true; }

    // Once ReadPiece has returned false: the byte after the last whole unit of a file of odd
    // length, or nothing.
    std::string_view TrailingByte() const;

  private:
    bool HaveUnit();
    bool UnitAt(std::size_t pos, std::string_view unit) const;
    std::size_t FindUnit(const char* start, std::size_t length, char16_t one, char16_t other) const;
    std::size_t FindLineEnd(const char* start, std::size_t length) const;
    void ReadMark();

    InputFile& input_;
    ByteOrder order_;
    ByteBlock block_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    bool eof_ = false;
    bool failed_ = false;    // a read threw or the mark was missing: no further line
    bool markRead_ = false;  // the mark has been read and checked
    bool inLine_ = false;    // a piece of the current line has been handed out
    bool skipLf_ = false;    // the last line ended with a CR unit, which an LF unit may follow
    bool lfEndsLine_ = false;
};

// Writes a UTF-16 file: its mark, then the bytes of each line followed by the CR LF units of its
// byte order, then the trailing byte of a file of odd length. The mark is written also for a file
// without lines. Buffered, with the failure rules of platform::LineWriter; Finish() flushes, syncs
// to disk and closes, and must be called for the output to count as written (or FinishUnsynced(),
// as LineWriter's).
class Utf16LineWriter {
  public:
    Utf16LineWriter(OutputFile& output, ByteOrder order,
                    std::size_t blockSize = LineReader::kDefaultBlock);

    void WritePiece(std::string_view piece);        // whole units of a line, without its end
    void EndLine();                                 // the CR LF units
    void WriteTrailingByte(std::string_view byte);  // at most one byte, after the last line
    void Finish();
    void FinishUnsynced();

  private:
    void PutMarkOnce();
    void CheckOpenForLines() const;

    ByteOrder order_;
    LineWriter bytes_;
    bool markWritten_ = false;
    bool trailingWritten_ = false;  // the file's last byte is out: no whole unit can follow
};

}  // namespace platform
