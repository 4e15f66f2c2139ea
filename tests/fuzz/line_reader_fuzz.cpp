// SPDX-License-Identifier: MIT
// Any bytes, read through any block size and any pattern of short reads, come apart into lines
// that, joined again with the line ends they had, give the input back; writing those lines gives
// each of them followed by CR LF and nothing else.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_input.h"
#include "platform/text_lines.h"

namespace {

// Hands out the input in chunks whose sizes the fuzzer chose (never 0 before the end).
class ChunkedInput : public platform::InputFile {
  public:
    ChunkedInput(std::string_view bytes, std::vector<std::size_t> chunks)
        : bytes_(bytes), chunks_(std::move(chunks)) {}
    std::size_t Read(char* buffer, std::size_t size) override {
        std::size_t n = chunks_.empty() ? size : chunks_[next_++ % chunks_.size()];
        n = std::min({n, size, bytes_.size() - pos_});
        if (n > 0) std::memcpy(buffer, bytes_.data() + pos_, n);
        pos_ += n;
        return n;
    }

  private:
    std::string_view bytes_;
    std::vector<std::size_t> chunks_;
    std::size_t next_ = 0;
    std::size_t pos_ = 0;
};

class StringOutput : public platform::OutputFile {
  public:
    void Write(const char* data, std::size_t size) override { bytes.append(data, size); }
    void Finish() override { finished = true; }
    std::string bytes;
    bool finished = false;
};

// Checks that `line` stands at `pos` of the input, followed by its line end; moves past both.
// A line is never handed out past the end: a file that ends with a line end has no empty line
// after it.
void ConsumeLine(std::string_view input, std::size_t& pos, std::string_view line) {
    FUZZ_CHECK(pos < input.size());
    FUZZ_CHECK(line.find('\r') == std::string_view::npos);
    FUZZ_CHECK(input.substr(pos, line.size()) == line);
    pos += line.size();
    if (pos == input.size()) return;
    FUZZ_CHECK(input[pos] == '\r');
    ++pos;
    if (pos < input.size() && input[pos] == '\n') ++pos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::FuzzInput in(data, size);
    const std::size_t block = in.Range(1, 64);
    const bool byPieces = (in.Byte() & 1) != 0;
    const std::size_t writerBlock = in.Range(1, 64);
    std::vector<std::size_t> chunks;
    for (std::size_t n = in.Range(0, 4); n > 0; --n) chunks.push_back(in.Range(1, 97));
    const std::string_view input = in.Rest();

    ChunkedInput file(input, chunks);
    platform::LineReader reader(file, block);
    StringOutput output;
    platform::LineWriter writer(output, writerBlock);
    std::string expectedOutput;
    std::size_t pos = 0;
    std::size_t lines = 0;
    if (byPieces) {
        std::string line;
        std::string_view piece;
        bool endsLine = false;
        while (reader.ReadPiece(piece, endsLine)) {
            line += piece;
            writer.WritePiece(piece);
            if (!endsLine) {
                FUZZ_CHECK(!piece.empty());  // a piece that is not the last carries bytes
                continue;
            }
            writer.EndLine();
            ConsumeLine(input, pos, line);
            expectedOutput += line + "\r\n";
            line.clear();
            ++lines;
        }
        FUZZ_CHECK(line.empty());  // the last piece ended its line
    } else {
        std::string line = "left over";
        while (reader.ReadLine(line)) {
            writer.WriteLine(line);
            ConsumeLine(input, pos, line);
            expectedOutput += line + "\r\n";
            ++lines;
        }
    }
    FUZZ_CHECK(pos == input.size());
    FUZZ_CHECK(lines <= input.size());
    // A finished reader stays finished.
    std::string after;
    FUZZ_CHECK(!reader.ReadLine(after));
    writer.Finish();
    FUZZ_CHECK(output.finished);
    FUZZ_CHECK(output.bytes == expectedOutput);
    return 0;
}
