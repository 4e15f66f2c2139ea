// SPDX-License-Identifier: MIT
// Figures for reading and writing text lines: the newline conversion of one enormous line (time
// and peak memory), and the cost of decoding every line, as the WRD fix does, against plain
// copying of the same lines.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "bench/support/measure.h"
#include "platform/cp932.h"
#include "platform/file_system.h"
#include "platform/text_lines.h"

namespace {

// `size` bytes of a repeated pattern, made as they are read: the input itself takes no memory.
class PatternInput : public platform::InputFile {
  public:
    // The pattern must not be empty: with bytes left to serve, Read would take its offset modulo
    // zero.
    PatternInput(std::string pattern, std::size_t size)
        : pattern_(std::move(pattern)), left_(size) {}
    // Fills the buffer completely until the total runs short, then returns the smaller remainder,
    // and 0 from then on, which callers take as the end of the input.
    std::size_t Read(char* buffer, std::size_t size) override {
        const std::size_t n = std::min(size, left_);
        for (std::size_t done = 0; done < n;) {
            // A part stops at the end of the pattern, and offset_ carries over to the next call,
            // so the stream does not depend on buffer sizes. With a 6-byte pattern and an 8-byte
            // buffer the parts are 6 and 2 bytes, and the next call begins at byte 2 of the
            // pattern.
            const std::size_t part = std::min(n - done, pattern_.size() - offset_);
            std::memcpy(buffer + done, pattern_.data() + offset_, part);
            done += part;
            offset_ = (offset_ + part) % pattern_.size();
        }
        left_ -= n;
        return n;
    }

  private:
    std::string pattern_;
    std::size_t left_;
    std::size_t offset_ = 0;
};

// Takes the place of a file and drops the data, so that the timings in memory contain no output
// cost beyond the calls themselves.
class CountingOutput : public platform::OutputFile {
  public:
    void Write(const char* data, std::size_t size) override {
        bytes += size;
        // An empty write keeps the earlier value; size - 1 would wrap round for it.
        if (size != 0) last = data[size - 1];
    }
    void Finish() override {}
    std::size_t bytes = 0;
    char last = 0;
};

// Files of the host through the C library, for the figures with real reading and writing.
class CInput : public platform::InputFile {
  public:
    explicit CInput(const std::string& path) : file_(std::fopen(path.c_str(), "rb")) {}
    ~CInput() override {
        if (file_ != nullptr) std::fclose(file_);
    }
    std::size_t Read(char* buffer, std::size_t size) override {
        // A short count comes back at the end of the file and then 0, the same end signal that
        // PatternInput gives.
        return std::fread(buffer, 1, size, file_);
    }

  private:
    std::FILE* file_;
};

class COutput : public platform::OutputFile {
  public:
    explicit COutput(const std::string& path) : file_(std::fopen(path.c_str(), "wb")) {}
    ~COutput() override {
        if (file_ != nullptr) std::fclose(file_);
    }
    void Write(const char* data, std::size_t size) override {
        // A short write throws, and nothing here catches it, so the run stops instead of printing
        // a figure for an incomplete copy.
        if (std::fwrite(data, 1, size, file_) != size) throw std::runtime_error("write failed");
    }
    // Closing flushes what the C library still buffers. The pointer is cleared so that the
    // destructor does not close the file again; no Write may follow.
    void Finish() override {
        std::fclose(file_);
        file_ = nullptr;
    }

  private:
    std::FILE* file_;
};

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The highest resident size of the whole process so far. It never falls, so a figure for one step
// means something only if no hungrier step ran before it.
double PeakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// Lines of a WRD-like file: commands and Japanese text, CR LF.
std::string SampleLines() {
    return "@LOCATE(12,3)\r\n"
           "\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD\x81\x41\x90\xA2\x8A\x45\x81\x42 hello\r\n"
           "@MESSAGE(\x95\x5C\x8E\xA6\x83\x65\x83\x58\x83\x67)\r\n"
           "\xB6\xC0\xB6\xC5 half-width kana and ASCII text of a typical length\r\n";
}

// Lines of mixed runs (ASCII words, kanji, half-width kana) drawn at random, so that no pattern
// repeats for the branch predictor to learn.
std::string MixedLines(std::size_t size) {
    // The fixed seed gives the same lines in every run, so figures of different runs compare.
    std::mt19937 random(1);
    std::string bytes;
    // The size is checked between lines only, so the result ends with a whole line and can exceed
    // the request by up to 145 bytes: the longest line has 6 runs of 12 two-byte characters plus
    // CR LF, 146 bytes.
    while (bytes.size() < size) {
        for (unsigned run = 0, runs = 1 + random() % 6; run < runs; ++run) {
            const unsigned kind = random() % 3;
            for (unsigned c = 0, length = 1 + random() % 12; c < length; ++c) {
                if (kind == 0) {
                    // 0x20 to 0x7E, so no CR or LF can fall inside a line.
                    bytes += static_cast<char>(0x20 + random() % 0x5F);
                } else if (kind == 1) {
                    // Lead bytes 0x88 to 0x97 with trail bytes 0x40 to 0x7E, which stops short of
                    // 0x7F, not a trail byte in code page 932.
                    bytes += static_cast<char>(0x88 + random() % 0x10);
                    bytes += static_cast<char>(0x40 + random() % 0x3F);
                } else {
                    // 0xA1 to 0xDF, the single-byte half-width katakana.
                    bytes += static_cast<char>(0xA1 + random() % 0x3F);
                }
            }
        }
        bytes += "\r\n";
    }
    return bytes;
}

}  // namespace

int main() {
    // Taken before any work, as the baseline for the peak printed after the first test.
    const double startMiB = PeakMiB();
    {
        const std::size_t size = std::size_t{1} << 30;
        PatternInput input("abc\n\x82\xA0", size);  // no CR: one line of 1 GiB
        CountingOutput output;
        platform::LineReader reader(input);
        platform::LineWriter writer(output);
        const auto start = std::chrono::steady_clock::now();
        std::string_view piece;
        bool endsLine = false;
        // The line goes through in pieces and is never gathered into one string, unlike ReadLine
        // below, which would need room for the full 1 GiB.
        while (reader.ReadPiece(piece, endsLine)) {
            writer.WritePiece(piece);
            if (endsLine) writer.EndLine();
        }
        writer.Finish();
        const double seconds = Seconds(start);
        std::printf("newline conversion of one 1 GiB line: %.2f s, %.0f MiB/s, output %zu bytes\n",
                    seconds, 1024.0 / seconds, output.bytes);
        std::printf("  peak memory: %.1f MiB (%.1f MiB before)\n", PeakMiB(), startMiB);
    }

    const std::size_t size = std::size_t{256} << 20;
    // Both modes write the undecoded line, so they differ only by the decoding. The string and the
    // decoded line live outside the loop and are reused for each line. Returns the seconds and the
    // number of decoded text units, 0 without decoding.
    const auto copy = [&](const std::string& pattern, bool decode) {
        PatternInput input(pattern, size);
        CountingOutput output;
        platform::LineReader reader(input);
        platform::LineWriter writer(output);
        platform::cp932::DecodedLine decoded;
        std::string line;
        std::size_t characters = 0;
        const auto start = std::chrono::steady_clock::now();
        while (reader.ReadLine(line)) {
            if (decode) {
                platform::cp932::DecodeWithSpans(line, decoded);
                characters += decoded.text.size();
            }
            writer.WriteLine(line);
        }
        writer.Finish();
        return std::make_pair(Seconds(start), characters);
    };
    // Long patterns (4 MiB), so that reading them costs what reading a cached file costs.
    std::string wrd;
    while (wrd.size() < (std::size_t{4} << 20)) wrd += SampleLines();
    // Both samples consist of whole lines, so where the pattern starts over, a new line starts
    // too.
    const std::pair<const char*, std::string> samples[] = {
        {"WRD-like lines", wrd},
        {"mixed random lines", MixedLines(std::size_t{4} << 20)},
    };
    for (const auto& [name, pattern] : samples) {
        // Five rounds that take both in turn; the medians, against noise.
        std::vector<double> plains, decodings;
        std::size_t characters = 0;
        for (int run = 0; run < 5; ++run) {
            plains.push_back(copy(pattern, false).first);
            const auto [seconds, count] = copy(pattern, true);
            decodings.push_back(seconds);
            characters = count;
        }
        const double plain = bench::Median(plains), decoding = bench::Median(decodings);
        std::printf(
            "256 MiB of %s in memory: plain copy %.3f s, with decoding %.3f s (%zu "
            "characters)\n",
            name, plain, decoding, characters);
        // The ratio is computed from the rounds, the added cost from the two medians, so the two
        // need not agree exactly. A difference of 0.1 s over 256 MiB prints as 0.37 ns per byte.
        std::printf("  ratio decoding / plain copy: %.2f; decoding adds %.2f ns per byte\n",
                    bench::MedianRatio(decodings, plains),
                    (decoding - plain) * 1e9 / static_cast<double>(size));
    }

    // The same through files of the host (in the page cache; no sync), as the operations run.
    const auto folder = std::filesystem::temp_directory_path() / "devezar-line-bench";
    std::filesystem::create_directories(folder);
    const std::string in = (folder / "in.txt").string(), out = (folder / "out.txt").string();
    // Both files are opened before the clock starts, so emptying the output of the previous round
    // is not timed; Finish comes before the clock is read and is.
    const auto fileCopy = [&](bool decode) {
        CInput input(in);
        COutput output(out);
        platform::LineReader reader(input);
        platform::LineWriter writer(output);
        platform::cp932::DecodedLine decoded;
        std::string line;
        const auto start = std::chrono::steady_clock::now();
        while (reader.ReadLine(line)) {
            if (decode) platform::cp932::DecodeWithSpans(line, decoded);
            writer.WriteLine(line);
        }
        writer.Finish();
        return Seconds(start);
    };
    for (const auto& [name, pattern] : samples) {
        {
            // Writes the sample to disk untimed, replacing the previous sample's input, in blocks
            // of 1 MiB until Read returns 0.
            PatternInput source(pattern, size);
            COutput file(in);
            std::string block(1 << 20, '\0');
            while (const std::size_t n = source.Read(block.data(), block.size()))
                file.Write(block.data(), n);
            // The input must be closed before fileCopy opens it, or its buffered tail could be
            // missing.
            file.Finish();
        }
        std::vector<double> plains, decodings;
        for (int run = 0; run < 5; ++run) {
            plains.push_back(fileCopy(false));
            decodings.push_back(fileCopy(true));
        }
        const double plain = bench::Median(plains), decoding = bench::Median(decodings);
        std::printf("256 MiB of %s through files: plain copy %.3f s, with decoding %.3f s\n", name,
                    plain, decoding);
        std::printf("  ratio decoding / plain copy: %.2f\n", bench::MedianRatio(decodings, plains));
    }
    std::filesystem::remove_all(folder);
    return 0;
}
