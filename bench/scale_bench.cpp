// SPDX-License-Identifier: MIT
// Figures at scale, printed as text: nothing here passes or fails.
//
//   scale_bench [part ...] [--dir DIR] [--mib N]
//
// Parts (all by default):
//   rewrite  newline conversion of an N MiB (default 256) CR-only file, against the same I/O done
//            plainly (copy to the backup, read it back and write CR LF, both synced, backup
//            deleted), and against nkf and mac2unix + unix2dos doing the same work on the same
//            file, where installed; every output checked byte for byte
//   memory   peak resident memory of each mode on a 1 GiB single-line file (a child process per
//            mode, less the resident memory of an idle child), against 64 MiB
//   pattern  a mode 2 pattern batch over 10,000 and 100,000 small files: time per file and peak
//            memory of each, and the memory that each file between them added
//   header   a header batch over a log of 40,000 blocks: created files, the count, the report
//   repeat   header batches of 1,000 and 2,000 blocks that all derive one name: time per block
// Files go to a fresh directory under DIR (default: the system's temporary directory), removed
// afterwards.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bench/support/measure.h"
#include "core/file_open.h"
#include "core/null_ui.h"
#include "platform/cp932.h"
#include "platform/file_system.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using bench::PeakMib;
using bench::Seconds;

// Writes about `total` bytes made of `line` repeated, each followed by `end`, in blocks; only
// whole lines, so that the file ends with a line end (when `end` is not empty).
void WriteRepeated(const fs::path& path, std::uint64_t total, const std::string& line,
                   const std::string& end) {
    const std::string one = line + end;
    std::string block;
    while (block.size() + one.size() <= (std::size_t{1} << 20)) block += one;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::uint64_t written = 0;
    for (; written + block.size() <= total; written += block.size()) {
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
    for (; written + one.size() <= total; written += one.size()) {
        out.write(one.data(), static_cast<std::streamsize>(one.size()));
    }
}

// Reports what the batch reported at its end.
class BenchUi : public core::NullUi {
  public:
    void ShowMessage(const std::u16string& text, std::int16_t style,
                     const std::optional<std::u16string>&) override {
        if (style == core::style::Plain) report = text;
    }
    std::u16string report;
};

struct Batch {
    std::int16_t count = 0;
    std::u16string report;
};

// One batch through the driver, as the main window starts it.
Batch RunBatch(const fs::path& drive, std::int16_t mode, std::u16string selection) {
    platform::HostFileSystem files(std::map<char16_t, std::string>{{u'c', drive.string()}});
    core::RunState state;
    state.Mode = mode;
    BenchUi ui;
    ui.state = &state;
    ui.outDirChoice = u"c:\\out";
    platform::PendingError error;
    core::BatchContext ctx{state, ui, files, error};
    core::FileOpen(ctx, selection);
    return {state.FileCount, ui.report};
}

std::string Utf8(const std::u16string& text) {
    return platform::TextToHostName(text);
}

// The same I/O as the newline conversion, without the program's layers: copy to the backup and
// sync it, read the backup back and write the file with CR LF, sync, delete the backup.
double PlainRewrite(const fs::path& file, const fs::path& backup) {
    const auto start = Clock::now();
    std::vector<char> in(std::size_t{1} << 20);
    std::vector<char> out;
    out.reserve(in.size() * 2 + 1);
    {
        const int src = ::open(file.c_str(), O_RDONLY);
        const int dst = ::open(backup.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        for (ssize_t n; (n = ::read(src, in.data(), in.size())) > 0;) {
            if (::write(dst, in.data(), static_cast<std::size_t>(n)) != n) return -1;
        }
        ::fsync(dst);
        ::close(dst);
        ::close(src);
    }
    const int src = ::open(backup.c_str(), O_RDONLY);
    const int dst = ::open(file.c_str(), O_WRONLY | O_TRUNC);
    bool afterCr = false;
    for (ssize_t n; (n = ::read(src, in.data(), in.size())) > 0;) {
        out.clear();
        const char* p = in.data();
        const char* const stop = p + n;
        if (afterCr && *p != '\n') out.push_back('\n');
        while (p < stop) {
            const auto* cr =
                static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(stop - p)));
            const char* const to = cr == nullptr ? stop : cr + 1;
            out.insert(out.end(), p, to);
            p = to;
            if (cr != nullptr && p < stop && *p != '\n') out.push_back('\n');
        }
        afterCr = stop[-1] == '\r';
        if (::write(dst, out.data(), out.size()) != static_cast<ssize_t>(out.size())) return -1;
    }
    if (afterCr) {
        if (::write(dst, "\n", 1) != 1) return -1;
    }
    ::fsync(dst);
    ::close(dst);
    ::close(src);
    ::unlink(backup.c_str());
    return Seconds(start);
}

// The source converted plainly, CR to CR LF (the source has no LF), as the reference of every
// contender's bytes.
void WriteExpected(const fs::path& source, const fs::path& expected) {
    std::ifstream in(source, std::ios::binary);
    std::ofstream out(expected, std::ios::binary | std::ios::trunc);
    std::vector<char> block(std::size_t{1} << 20);
    std::string converted;
    while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0) {
        converted.clear();
        for (std::streamsize i = 0; i < in.gcount(); ++i) {
            converted += block[static_cast<std::size_t>(i)];
            if (block[static_cast<std::size_t>(i)] == '\r') converted += '\n';
        }
        out.write(converted.data(), static_cast<std::streamsize>(converted.size()));
    }
}

// The newline conversion of one large CR-only file of code page 932 text (half-width katakana
// included), against the same I/O done plainly and against the plain tools doing the same work:
// nkf told to keep the encoding and the half-width katakana, and mac2unix then unix2dos. Medians
// of alternating rounds; every contender's bytes are checked against the plain conversion.
void Rewrite(const fs::path& root, std::uint64_t mib) {
    const fs::path dir = root / "rewrite";
    fs::create_directories(dir);
    const std::uint64_t size = mib << 20;
    const std::string line = "A line of an old document, ended by a carriage return alone. " +
                             platform::cp932::Encode(u"日本語の文書 ｶﾀｶﾅ ～");
    std::printf("rewrite: %llu MiB, lines of %zu bytes, medians of 3 alternating rounds\n",
                static_cast<unsigned long long>(mib), line.size());
    WriteRepeated(dir / "doc.orig", size, line, "\r");
    WriteExpected(dir / "doc.orig", dir / "doc.expected");
    const fs::path doc = dir / "doc.txt";
    const auto fresh = [&] {
        fs::remove(dir / "doc.bak");
        fs::copy_file(dir / "doc.orig", doc, fs::copy_options::overwrite_existing);
    };
    const auto checked = [&](const char* who) {
        return [&, who] {
            if (!bench::SameBytes(doc, dir / "doc.expected"))
                std::printf("  %s: other bytes!\n", who);
        };
    };
    const bool nkf = bench::Installed("nkf");
    const bool dos2unix = bench::Installed("mac2unix") && bench::Installed("unix2dos");
    std::vector<bench::Contender> contenders = {
        {fresh, [&] { RunBatch(root, 2, u"c:\\rewrite\\doc.txt"); }, checked("program")},
        {fresh, [&] { PlainRewrite(doc, dir / "doc.bak"); }, checked("plain")},
    };
    if (nkf) {
        contenders.push_back(
            {fresh,
             [&] {
                 bench::RunChild({"nkf", "-S", "-s", "-x", "-Lw", "--overwrite", doc});
             },
             checked("nkf")});
    }
    if (dos2unix) {
        contenders.push_back({fresh,
                              [&] {
                                  bench::RunChild({"mac2unix", "-q", doc}, true);
                                  bench::RunChild({"unix2dos", "-q", doc}, true);
                              },
                              checked("mac2unix + unix2dos")});
    }
    const auto t = bench::AlternatingRounds(3, contenders);
    const double program = bench::Median(t[0]);
    std::printf("  newline conversion  %7.3f s  %6.0f MiB/s\n", program,
                static_cast<double>(mib) / program);
    std::printf("  same I/O, plainly   %7.3f s  ratio program/plain %.2f (target <= 1.5)\n",
                bench::Median(t[1]), bench::MedianRatio(t[0], t[1]));
    std::size_t next = 2;
    if (nkf) {
        std::printf("  nkf -S -s -x -Lw    %7.3f s  ratio program/nkf %.2f\n",
                    bench::Median(t[next]), bench::MedianRatio(t[0], t[next]));
        ++next;
    } else {
        std::printf("  nkf                 not installed\n");
    }
    if (dos2unix) {
        std::printf("  mac2unix, unix2dos  %7.3f s  ratio program/them %.2f\n",
                    bench::Median(t[next]), bench::MedianRatio(t[0], t[next]));
    } else {
        std::printf("  mac2unix, unix2dos  not installed (Debian: dos2unix)\n");
    }
    std::printf("  (the program syncs the backup and the file to disk; the tools do not)\n");
    fs::remove_all(dir);
}

void Memory(const fs::path& root) {
    const fs::path dir = root / "memory";
    fs::create_directories(dir / "out");
    fs::create_directories(root / "out");
    const std::uint64_t size = std::uint64_t{1} << 30;
    const double idle = PeakMib([] {});
    std::printf("memory: one line of 1 GiB, no line end; idle child %.0f MiB (subtracted)\n", idle);
    struct Case {
        std::int16_t mode;
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {2, "mode 2, newline conversion      ", "plain text without commands "},
        {1, "mode 1, WRD fix, no command     ", "plain text without commands "},
        {1, "mode 1, WRD fix, @LOCATE(1,2)...", "@LOCATE(1,2) text "},
        {3, "mode 3, header files            ", "plain text without commands "},
    };
    for (const Case& c : cases) {
        WriteRepeated(dir / "line.txt", size, c.text, "");
        const auto start = Clock::now();
        const double peak = PeakMib([&] { RunBatch(root, c.mode, u"c:\\memory\\line.txt"); });
        std::printf("  %s peak %7.0f MiB = %5.2f x 64 MiB (goal <= 1)  %6.1f s\n", c.what,
                    peak - idle, (peak - idle) / 64.0, Seconds(start));
        fs::remove(dir / "line.txt");
        fs::remove(dir / "line.bak");
    }
    fs::remove_all(dir);
    fs::remove_all(root / "out");
}

void Pattern(const fs::path& root) {
    std::printf("pattern: mode 2 over *.txt, files of 3 short CR-only lines\n");
    const double idle = PeakMib([] {});
    std::vector<double> peaks;
    const int counts[] = {10000, 100000};
    for (const int count : counts) {
        const fs::path dir = root / "many";
        fs::create_directories(dir);
        const std::string bytes = "first line\rsecond line\rthird\r";
        for (int i = 0; i < count; ++i) {
            std::ofstream(dir / ("f" + std::to_string(i) + ".txt"), std::ios::binary) << bytes;
        }
        const auto start = Clock::now();
        const double peak = PeakMib([&] {
            const Batch batch = RunBatch(root, 2, u"c:\\many\\*.txt");
            std::printf("  %6d files: count %d%s%s\n", count, batch.count,
                        batch.report.empty() ? "" : ", reported: ", Utf8(batch.report).c_str());
            std::fflush(stdout);
        });
        const double seconds = Seconds(start);
        std::size_t left = 0;
        std::size_t converted = 0;
        for (const auto& entry : fs::directory_iterator(dir)) {
            ++left;
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string got{std::istreambuf_iterator<char>(in), {}};
            if (got == "first line\r\nsecond line\r\nthird\r\n") ++converted;
        }
        std::printf(
            "  %6d files: %6.2f s, %5.1f us per file, peak %5.1f MiB, %zu entries after, "
            "%zu converted\n",
            count, seconds, seconds * 1e6 / count, peak - idle, left, converted);
        peaks.push_back(peak);
        fs::remove_all(dir);
    }
    const double perFileKib = (peaks[1] - peaks[0]) * 1024 / (counts[1] - counts[0]);
    std::printf("  memory per file %.3f KiB = %.2f x 1 KiB (goal <= 1)\n", perFileKib, perFileKib);
}

void Header(const fs::path& root) {
    const int blocks = 40000;
    const fs::path dir = root / "logs";
    fs::create_directories(dir);
    fs::create_directories(root / "out");
    const std::string start = platform::cp932::Encode(u"補足説明：") + "\r\n";
    const std::string end = platform::cp932::Encode(u"－ダウンロード開始－") + "\r\n";
    {
        std::ofstream log(dir / "nifty.log", std::ios::binary);
        for (int i = 0; i < blocks; ++i) {
            log << start << "  GM" << i << ".LZH   (1234 bytes)\r\n  A game with a boss\r\n" << end;
        }
    }
    const auto begin = Clock::now();
    const double idle = PeakMib([] {});
    const double peak = PeakMib([&] {
        const Batch batch = RunBatch(root, 3, u"c:\\logs\\nifty.log");
        std::printf("header: %d blocks: count %d, report \"%s\"\n", blocks, batch.count,
                    Utf8(batch.report).c_str());
        std::fflush(stdout);
    });
    std::size_t created = 0;
    std::set<std::string> odd;
    for (const auto& entry : fs::directory_iterator(root / "out")) {
        const std::string name = entry.path().filename().string();
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".doc") == 0) {
            ++created;
        } else {
            odd.insert(name);
        }
    }
    std::printf("  %zu header files, %zu other entries%s%s; %.1f s, peak %.1f MiB\n", created,
                odd.size(), odd.empty() ? "" : ", e.g. ", odd.empty() ? "" : odd.begin()->c_str(),
                Seconds(begin), peak - idle);
    fs::remove_all(dir);
    fs::remove_all(root / "out");
}

// Blocks that all derive the same name: each takes the first free number, found by looking the
// numbers up from 1, so the lookups grow with the square of the blocks.
void Repeat(const fs::path& root) {
    std::printf("repeat: blocks that all derive GAME.doc (numbered GAME.1, GAME.2, ...)\n");
    const std::string start = platform::cp932::Encode(u"補足説明：") + "\r\n";
    const std::string end = platform::cp932::Encode(u"－ダウンロード開始－") + "\r\n";
    for (const int blocks : {1000, 2000}) {
        const fs::path dir = root / "logs";
        fs::create_directories(dir);
        fs::create_directories(root / "out");
        {
            std::ofstream log(dir / "nifty.log", std::ios::binary);
            for (int i = 0; i < blocks; ++i) log << start << "GAME.LZH\r\n" << end;
        }
        const auto begin = Clock::now();
        const Batch batch = RunBatch(root, 3, u"c:\\logs\\nifty.log");
        const double seconds = Seconds(begin);
        std::printf("  %5d blocks: count %d, %.2f s, %.0f us per block\n", blocks, batch.count,
                    seconds, seconds * 1e6 / blocks);
        fs::remove_all(dir);
        fs::remove_all(root / "out");
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::set<std::string> parts;
    fs::path base = fs::temp_directory_path();
    std::uint64_t mib = 256;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--dir" && i + 1 < argc) {
            base = argv[++i];
        } else if (arg == "--mib" && i + 1 < argc) {
            mib = std::stoull(argv[++i]);
        } else {
            parts.insert(arg);
        }
    }
    if (parts.empty()) parts = {"rewrite", "memory", "pattern", "header", "repeat"};
    const fs::path root = base / ("devezar-scale-" + std::to_string(getpid()));
    fs::create_directories(root);
    if (parts.count("rewrite") != 0) Rewrite(root, mib);
    if (parts.count("memory") != 0) Memory(root);
    if (parts.count("pattern") != 0) Pattern(root);
    if (parts.count("header") != 0) Header(root);
    if (parts.count("repeat") != 0) Repeat(root);
    fs::remove_all(root);
    return 0;
}
