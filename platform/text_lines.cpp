// SPDX-License-Identifier: MIT
#include "platform/text_lines.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

namespace platform {

namespace {
// Splits a file's bytes into lines and writes lines back, through one block in each direction. The
// reader hands out views into its block and refills it only once it is used up, carrying an open
// line or a CR at the block's edge over in flags. The writer gathers bytes until the next ones no
// longer fit, then passes them on. Both remember a failure, so that nothing is read or written
// past it.
constexpr char kCr = '\r';
constexpr char kLf = '\n';

// The first CR or LF, in one pass: two searches, one for each, would each run to the end of the
// block for a file that has only the other.
const char* FirstLineEnd(const char* start, std::size_t length) {
    for (const char* at = start; at != start + length; ++at) {
        if (*at == kCr || *at == kLf) return at;
    }
    return nullptr;
}

}  // namespace

LineBuffer::~LineBuffer() {
    std::free(data_);
}

void LineBuffer::append(std::string_view piece) {
    if (piece.size() > capacity_ - size_) {
        // Checked by subtraction, so that the sum below cannot wrap around.
        if (piece.size() > SIZE_MAX / 2 - size_) throw std::bad_alloc();
        // A full buffer of 256 that gets 10 more bytes grows to 512; an empty one that gets 300
        // grows to exactly 300.
        const std::size_t capacity =
            std::max({size_ + piece.size(), 2 * capacity_, std::size_t{256}});
        // Kept apart from data_ until it is known to be good: a failed realloc leaves the old
        // block allocated, and the destructor still has to free it.
        void* grown = std::realloc(data_, capacity);
        if (grown == nullptr) throw std::bad_alloc();
        data_ = static_cast<char*>(grown);
        capacity_ = capacity;
    }
    // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (!piece.empty()) std::memcpy(data_ + size_, piece.data(), piece.size());
    size_ += piece.size();
}

LineReader::LineReader(InputFile& input, std::size_t blockSize)
    : input_(input), block_(std::max<std::size_t>(blockSize, 1)) {}

bool LineReader::Fill() {
    pos_ = 0;
    end_ = 0;
    try {
        end_ = input_.Read(block_.data(), block_.size());
    } catch (...) {
        failed_ = true;
        throw;
    }
    if (end_ == 0) eof_ = true;
    return end_ != 0;
}

bool LineReader::ReadPiece(std::string_view& piece, bool& endsLine) {
    if (failed_) return false;
    // Refilling overwrites the block, so a piece handed out earlier is valid only until the next
    // call.
    if (pos_ == end_ && !eof_) Fill();
    if (skipLf_ && pos_ < end_) {
        // The CR that ended the last line was the last byte of its block.
        skipLf_ = false;
        // When the LF was all the block held, the next block is read at once; otherwise the test
        // below would take the used-up block for the end of the file.
        if (block_[pos_] == kLf && ++pos_ == end_ && !eof_) Fill();
    }
    if (pos_ == end_) {
        // End of the file: a line whose pieces were handed out ends here; no line follows a
        // final line end.
        if (!inLine_) return false;
        // For a file holding just "ab", the first call gives "ab" with endsLine false, the second
        // an empty piece with endsLine true, and the third returns false.
        inLine_ = false;
        piece = {};
        endsLine = true;
        return true;
    }
    const char* start = block_.data() + pos_;
    const std::size_t available = end_ - pos_;
    const char* cr = lfEndsLine_ ? FirstLineEnd(start, available)
                                 : static_cast<const char*>(std::memchr(start, kCr, available));
    // Only reached with an LF when lfEndsLine_ is set; a CR found first takes the path below, so
    // CR LF still counts as one line end.
    if (cr != nullptr && *cr == kLf) {
        const auto length = static_cast<std::size_t>(cr - start);
        piece = std::string_view(start, length);
        pos_ += length + 1;
        inLine_ = false;
        endsLine = true;
        return true;
    }
    if (cr == nullptr) {
        piece = std::string_view(start, available);
        pos_ = end_;
        inLine_ = true;
        endsLine = false;
        return true;
    }
    const auto length = static_cast<std::size_t>(cr - start);
    piece = std::string_view(start, length);
    pos_ += length + 1;
    if (pos_ < end_) {
        if (block_[pos_] == kLf) ++pos_;
    } else {
        // Whether an LF follows is known only after the next read, which would overwrite the piece
        // being returned, so the check waits for the next call.
        skipLf_ = true;
    }
    inLine_ = false;
    endsLine = true;
    return true;
}

bool LineReader::ReadLine(std::string& line) {
    line.clear();
    std::string_view piece;
    bool endsLine = false;
    if (!ReadPiece(piece, endsLine)) return false;
    line.append(piece);
    while (!endsLine && ReadPiece(piece, endsLine)) line.append(piece);
    return true;
}

LineWriter::LineWriter(OutputFile& output, std::size_t blockSize)
    : output_(output), buffer_(std::max<std::size_t>(blockSize, 1)) {}

void LineWriter::Flush() {
    if (used_ == 0) return;
    try {
        output_.Write(buffer_.data(), used_);
    } catch (...) {
        // used_ keeps its value, but the stored failure stops Put and Close before they could send
        // these bytes twice.
        failure_ = std::current_exception();
        throw;
    }
    used_ = 0;
}

void LineWriter::Put(std::string_view bytes) {
    if (failure_) std::rethrow_exception(failure_);
    // Bytes put after Finish() would never reach the file.
    if (finished_) throw std::logic_error("LineWriter: write after Finish");
    if (bytes.empty()) return;
    if (bytes.size() > buffer_.size() - used_) {
        // Buffered bytes go out first to keep the order. With a buffer of 8 holding 5, 3 more
        // bytes still fit, 4 are buffered after the flush, and 8 go straight to the output.
        Flush();
        if (bytes.size() >= buffer_.size()) {
            // Larger than the buffer: straight through, without copying it first.
            try {
                output_.Write(bytes.data(), bytes.size());
            } catch (...) {
                failure_ = std::current_exception();
                throw;
            }
            return;
        }
    }
    std::memcpy(buffer_.data() + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
}

void LineWriter::WriteLine(std::string_view line) {
    Put(line);
    EndLine();
}

void LineWriter::WritePiece(std::string_view piece) {
    Put(piece);
}

void LineWriter::EndLine() {
    Put("\r\n");
}

void LineWriter::Finish() {
    Close(true);
}

void LineWriter::FinishUnsynced() {
    Close(false);
}

void LineWriter::Close(bool sync) {
    if (failure_) std::rethrow_exception(failure_);
    if (finished_) return;
    // Outside the try because Flush stores its own failure.
    Flush();
    try {
        if (sync) {
            output_.Finish();
        } else {
            output_.FinishUnsynced();
        }
    } catch (...) {
        failure_ = std::current_exception();
        throw;
    }
    // Set only after the close succeeded, so a repeated call after a failure throws again instead
    // of passing for success.
    finished_ = true;
}

}  // namespace platform
