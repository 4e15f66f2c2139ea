// SPDX-License-Identifier: MIT
// Any bytes, read through any block size and any pattern of short reads, come apart into lines
// that, joined again with the line ends they had, give the input back; writing those lines gives
// each of them followed by CR LF and nothing else. The same holds for the 16-bit units of a UTF-16
// file after its mark (in either byte order), whose trailing byte of an odd length comes out as it
// was, and whose converted file converts to itself.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_input.h"
#include "platform/text_lines.h"
#include "platform/utf16_lines.h"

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

// The units of a UTF-16 file as they lie in its bytes.
struct Utf16Units {
    std::string_view bytes;
    platform::ByteOrder order;
    std::size_t count() const { return bytes.size() / 2; }
    bool Is(std::size_t unit, char16_t value) const {
        const auto first = static_cast<unsigned char>(bytes[2 * unit]);
        const auto second = static_cast<unsigned char>(bytes[2 * unit + 1]);
        const unsigned got = order == platform::ByteOrder::LittleEndian ? (second << 8 | first)
                                                                        : (first << 8 | second);
        return got == value;
    }
};

// What the 16-bit conversion makes of `units`: each line, by the rules applied to units, followed
// by the CR LF units of its order.
std::string Utf16Converted(const Utf16Units& units) {
    const std::string crlf = units.order == platform::ByteOrder::LittleEndian
                                 ? std::string("\r\0\n\0", 4)
                                 : std::string("\0\r\0\n", 4);
    std::string out;
    std::size_t start = 0;
    while (start < units.count()) {
        std::size_t end = start;
        while (end < units.count() && !units.Is(end, u'\r')) ++end;
        out.append(units.bytes.substr(2 * start, 2 * (end - start)));
        out += crlf;
        start = end + 1;
        if (end < units.count() && start < units.count() && units.Is(start, u'\n')) ++start;
    }
    return out;
}

// Reads a UTF-16 file by pieces and writes every line back with CR LF units; the bytes written.
std::string Utf16RoundTrip(std::string_view file, platform::ByteOrder order,
                           const std::vector<std::size_t>& chunks, std::size_t block,
                           std::size_t writerBlock) {
    ChunkedInput input(file, chunks);
    platform::Utf16LineReader reader(input, order, block);
    StringOutput output;
    platform::Utf16LineWriter writer(output, order, writerBlock);
    std::string_view piece;
    bool endsLine = false;
    while (reader.ReadPiece(piece, endsLine)) {
        FUZZ_CHECK(piece.size() % 2 == 0);
        FUZZ_CHECK(piece.size() <= std::max<std::size_t>(block, 2));
        FUZZ_CHECK(!piece.empty() || endsLine);
        writer.WritePiece(piece);
        if (endsLine) writer.EndLine();
    }
    FUZZ_CHECK(!reader.ReadPiece(piece, endsLine));
    writer.WriteTrailingByte(reader.TrailingByte());
    writer.Finish();
    FUZZ_CHECK(output.finished);
    return output.bytes;
}

// The 16-bit run: `text` follows the mark of `order`.
void CheckUtf16(std::string_view text, platform::ByteOrder order,
                const std::vector<std::size_t>& chunks, std::size_t block,
                std::size_t writerBlock) {
    const std::string mark(platform::ByteOrderMark(order));
    const std::string file = mark + std::string(text);
    const Utf16Units units{text.substr(0, text.size() / 2 * 2), order};
    const std::string trailing(text.substr(units.bytes.size()));
    const std::string expected = mark + Utf16Converted(units) + trailing;
    const std::string converted = Utf16RoundTrip(file, order, chunks, block, writerBlock);
    FUZZ_CHECK(converted == expected);
    FUZZ_CHECK(Utf16RoundTrip(converted, order, chunks, block, writerBlock) == converted);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::FuzzInput in(data, size);
    const std::size_t block = in.Range(1, 64);
    const std::uint8_t how = in.Byte();
    const bool byPieces = (how & 1) != 0;
    const bool utf16 = (how & 2) != 0;
    const auto order =
        (how & 4) != 0 ? platform::ByteOrder::BigEndian : platform::ByteOrder::LittleEndian;
    const std::size_t writerBlock = in.Range(1, 64);
    std::vector<std::size_t> chunks;
    for (std::size_t n = in.Range(0, 4); n > 0; --n) chunks.push_back(in.Range(1, 97));
    const std::string_view input = in.Rest();
    if (utf16) {
        CheckUtf16(input, order, chunks, block, writerBlock);
        return 0;
    }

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
