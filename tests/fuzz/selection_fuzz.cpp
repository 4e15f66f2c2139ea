// SPDX-License-Identifier: MIT
// The batch driver over any dialog string, in every mode, with a pattern search that answers any
// host names: it ends, and every path it (or an operation it calls) hands to the file
// system is a drive path without empty, "." or ".." components, in the directory the string names
// (its head, the directory of a full-path name, or the output directory), never above or beside it.
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "core/file_open.h"
#include "core/null_ui.h"
#include "fuzz_input.h"
#include "memory_file_system.h"

namespace {

// The characters that give the string its shape come first, so that most bytes mean something.
using namespace std::string_view_literals;
constexpr std::u16string_view kAlphabet = u"c:\\\0.*?aA/ workt\"|<>d;e,x\u30AB\u8868\uFF3C\uFF0E"sv;

std::u16string Text(std::string_view bytes) {
    std::u16string text;
    for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        text += u < kAlphabet.size() ? kAlphabet[u] : static_cast<char16_t>(u);
    }
    return text;
}

std::u16string Lower(std::u16string text) {
    for (char16_t& c : text) {
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    }
    return text;
}

// The file-system view splits names at "/" as well as at "\\", as its original platform did.
constexpr std::u16string_view kSeparators = u"\\/";

// The directory a path names its entry in, with a drive's root written as "c:".
std::u16string DirectoryOf(const std::u16string& path) {
    const std::size_t slash = path.find_last_of(kSeparators);
    return slash == std::u16string::npos ? std::u16string() : path.substr(0, slash);
}

bool IsDriveForm(const std::u16string& path) {
    if (path.size() < 3 || path[1] != u':' || path[2] != u'\\') return false;
    if (!((path[0] >= u'a' && path[0] <= u'z') || (path[0] >= u'A' && path[0] <= u'Z')))
        return false;
    std::size_t from = 3;
    while (from < path.size()) {
        std::size_t end = path.find_first_of(kSeparators, from);
        if (end == std::u16string::npos) end = path.size();
        const std::u16string name = path.substr(from, end - from);
        // A trailing backslash names the directory itself, which is no plain file: harmless.
        if ((name.empty() && end != path.size() - 1) || name == u"." || name == u"..") return false;
        from = end + 1;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::FuzzInput in(data, size);
    const auto mode = static_cast<std::int16_t>(1 + in.Byte() % 3);
    const std::string_view rest = in.Rest();
    const std::size_t cut = rest.find('\xff');
    std::u16string selection = Text(rest.substr(0, cut));

    fuzzing::MemoryFileSystem fs;
    fs.files[u"c:\\a.txt"] = "A\rB\r";
    fs.files[u"c:\\work\\a.txt"] = "@LOCATE(1,2)\r";
    fs.files[u"c:\\work\\b.log"] = "\x95\xe2\x91\xab\x90\xe0\x96\xbe\x81\x46\r\nX.LZH\r\n";
    if (cut != std::string_view::npos) {
        // What the pattern search answers: the names of plain files as a host lists them, which
        // may be any bytes but "/" and NUL, and never "." or "..".
        std::string_view names = rest.substr(cut + 1);
        while (!names.empty()) {
            const std::size_t end = names.find('\xfe');
            std::string host;
            for (const char b : names.substr(0, end)) {
                if (b != '/' && b != '\0') host += b;
            }
            if (!host.empty() && host != "." && host != "..") {
                fs.patternAnswer.push_back(platform::HostNameToText(host));
            }
            if (end == std::string_view::npos) break;
            names.remove_prefix(end + 1);
        }
    }
    // Where the string allows the batch to go.
    const std::u16string lowered = Lower(selection);
    std::set<std::u16string> allowed = {u"c:\\out"};
    const std::size_t first = lowered.find(u'\0');
    if (first == std::u16string::npos) {
        allowed.insert(DirectoryOf(lowered));
    } else {
        std::u16string head = lowered.substr(0, first);
        if (!head.empty() && head.back() == u'\\') head.pop_back();
        allowed.insert(head);
        std::size_t p = first;
        while (p != std::u16string::npos) {
            const std::size_t q = lowered.find(u'\0', p + 1);
            const std::u16string name =
                lowered.substr(p + 1, q == std::u16string::npos ? q : q - p - 1);
            if (name.size() >= 3 && name[1] == u':' && name[2] == u'\\')
                allowed.insert(DirectoryOf(name));
            p = q;
        }
    }
    fs.onPath = [&](const std::u16string& path) {
        const bool inside = path.find(u'\0') == std::u16string::npos && IsDriveForm(path) &&
                            allowed.count(Lower(DirectoryOf(path))) != 0;
        if (!inside) {
            std::fprintf(stderr, "path outside the selection:");
            for (const char16_t c : path) std::fprintf(stderr, " %04X", static_cast<unsigned>(c));
            std::fprintf(stderr, "\n");
        }
        FUZZ_CHECK(inside);
    };

    core::RunState state;
    state.Mode = mode;
    core::NullUi ui;
    ui.state = &state;
    ui.outDirChoice = u"c:\\out";
    ui.keepBackup = (size & 1) != 0;
    platform::PendingError error;
    core::BatchContext ctx{state, ui, fs, error};
    core::FileOpen(ctx, selection);

    FUZZ_CHECK(selection == lowered);
    FUZZ_CHECK(state.Mode == mode);
    FUZZ_CHECK(state.FileCount >= 0);
    FUZZ_CHECK(!error.IsPending());  // the end of the batch reports what is pending
    return 0;
}
