// SPDX-License-Identifier: MIT
// FileOpen3 over any log, with some names of the output directory already taken: the scan ends,
// every path it creates, looks up or renames to is one entry of the output directory (never ".",
// "..", a name with a separator, or a place outside it; the directory itself may be named whole, as
// its sync does), the log is only read, and no more header files appear than the count says.
#include <cstdint>
#include <string>

#include "core/file_open.h"
#include "core/null_ui.h"
#include "fuzz_input.h"
#include "memory_file_system.h"

namespace {

const std::u16string kLog = u"c:\\logs\\nifty.log";
const std::u16string kOutDir = u"c:\\out\\";

void CheckPath(const std::u16string& path) {
    if (path == kLog || path == kOutDir) return;
    FUZZ_CHECK(path.compare(0, kOutDir.size(), kOutDir) == 0);
    const std::u16string name = path.substr(kOutDir.size());
    FUZZ_CHECK(!name.empty() && name != u"." && name != u"..");
    FUZZ_CHECK(name.find(u'\\') == std::u16string::npos);
    FUZZ_CHECK(name.find(u'/') == std::u16string::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::FuzzInput in(data, size);
    const std::uint8_t taken = in.Byte();
    const std::string log(in.Rest());

    fuzzing::MemoryFileSystem fs;
    fs.files[kLog] = log;
    fs.directories.insert(u"c:\\out");
    // Names a block may want: some taken by files, one by a directory the lookups do not see.
    const char16_t* const names[] = {u"game.doc", u"1.doc", u"game.1", u"2.doc", u"wp_hed.tmp"};
    for (std::size_t i = 0; i < 5; ++i) {
        if ((taken >> i & 1) != 0) fs.files[kOutDir + names[i]] = "old";
    }
    if ((taken & 0x80) != 0) fs.directories.insert(kOutDir + u"3.doc");
    const auto before = fs.files;
    fs.onPath = CheckPath;

    core::RunState state;
    state.Mode = 3;
    state.OutDir = kOutDir;
    state.DirChoice = kOutDir;
    core::NullUi ui;
    platform::PendingError error;
    core::BatchContext ctx{state, ui, fs, error};
    std::u16string name = kLog;
    core::FileOpen3(ctx, name);

    FUZZ_CHECK(name == kLog);
    FUZZ_CHECK(fs.files.at(kLog) == log);
    std::size_t created = 0;
    for (const auto& [path, bytes] : fs.files) {
        const auto old = before.find(path);
        if (old != before.end()) {
            // A taken name is never written over; only the temporary file may change.
            if (path != kOutDir + u"wp_hed.tmp") FUZZ_CHECK(bytes == old->second);
        } else if (path != kOutDir + u"wp_hed.tmp") {
            ++created;
        }
    }
    FUZZ_CHECK(state.FileCount >= 0);
    FUZZ_CHECK(created <= static_cast<std::size_t>(state.FileCount));
    return 0;
}
