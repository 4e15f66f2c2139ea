// SPDX-License-Identifier: MIT
#pragma once
// Text lines of a file, as the system reads and writes them.
//
// A line ends at a CR; an LF right after that CR belongs to the same line end; an LF anywhere else
// is text. The last line ends at the end of the file; a final line end is not followed by an empty
// line, and an empty file has no lines. Lines are handed over as the bytes they were read from, so
// decoding (platform/cp932.h) is a separate step for the operations that need characters. Reading
// goes through large blocks; a line can also be taken piece by piece, so that one enormous line
// never has to be held in memory.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "platform/byte_block.h"
#include "platform/file_system.h"

namespace platform {

// The bytes of one line, gathered piece by piece. It grows through realloc: a large block is
// remapped rather than copied, so a line of hundreds of megabytes is never held twice while it
// grows (a doubling string would hold the old and the new copy at once).
class LineBuffer {
  public:
    LineBuffer() = default;
    ~LineBuffer();
    LineBuffer(const LineBuffer&) = delete;
    LineBuffer& operator=(const LineBuffer&) = delete;

    void clear() { size_ = 0; }
    // Throws std::bad_alloc when the memory cannot be had.
    void append(std::string_view piece);
    char* data() { return data_; }
    std::size_t size() const { return size_; }
    std::string_view view() const { return {data_, size_}; }

  private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

class LineReader {
  public:
    static constexpr std::size_t kDefaultBlock = std::size_t{1} << 20;

    explicit LineReader(InputFile& input, std::size_t blockSize = kDefaultBlock);

    // From here on an LF that no CR precedes ends a line too, as a file written with LF line ends
    // means it; the rule of the class (such an LF is text) is what the window's conversion keeps.
    void EndLinesAtLf() { lfEndsLine_ = true; }

    // Reads the next whole line (without its line end) into `line`. False when the file has no
    // further line. A failing read throws PlatformError; the reader is then finished.
    bool ReadLine(std::string& line);

    // Reads the next piece of the current line. `endsLine` is true when the piece is the last of
    // its line (it may be empty, e.g. for an empty line). False when the file has no further line.
    // Do not mix with ReadLine within one line.
    bool ReadPiece(std::string_view& piece, bool& endsLine);

  private:
    bool Fill();

    InputFile& input_;
    ByteBlock block_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    bool eof_ = false;
    bool failed_ = false;  // a read threw: no further line, not even the rest of this one
    bool inLine_ = false;  // a piece of the current line has been handed out
    bool skipLf_ = false;  // the last line ended with a CR at the end of a block
    bool lfEndsLine_ = false;
};

// Writes lines: the bytes of each line, then CR LF. Buffered; Finish() flushes, syncs to disk and
// closes, and must be called for the output to count as written (FinishUnsynced() closes without
// the sync, see OutputFile). Once a write has failed, every later call throws that failure again
// and nothing more is written: the output never goes on after a gap. A second Finish() does
// nothing.
class LineWriter {
  public:
    explicit LineWriter(OutputFile& output, std::size_t blockSize = LineReader::kDefaultBlock);

    void WriteLine(std::string_view line);
    void WritePiece(std::string_view piece);  // part of a line, without its end
    void EndLine();                           // CR LF
    void Finish();
    void FinishUnsynced();

  private:
    void Put(std::string_view bytes);
    void Close(bool sync);

    void Flush();

    OutputFile& output_;
    ByteBlock buffer_;
    std::size_t used_ = 0;
    std::exception_ptr failure_;
    bool finished_ = false;
};

}  // namespace platform
