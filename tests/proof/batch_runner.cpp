// SPDX-License-Identifier: MIT
// A batch without a window: the headless driver that the crash-safety test starts and kills.
//
//   batch_runner <host dir of c:> <mode 1|2|3> <keep backup 0|1> <directory> <name>...
//
// The directory and names form the several-files string of the file-open dialog
// ("c:\dir" NUL "a.txt" NUL "b.txt"), which goes to FileOpen as a run button would hand it over.
// Questions are answered Yes; mode 3 writes into c:\out. The exit status is 0 when the batch ended
// without a pending error, 1 when one was reported, 2 on bad arguments; a batch stopped by SIGINT,
// SIGTERM or SIGHUP ends by that signal once the file in progress is finished or put back.
#include <cstdio>
#include <map>
#include <string>

#include "core/file_open.h"
#include "core/null_ui.h"
#include "platform/file_system.h"
#include "platform/interrupts.h"
#include "platform/process_setup.h"

namespace {

// Shows every message on the standard error and records whether the end of the batch reported a
// failure.
class ReportingUi : public core::NullUi {
  public:
    void ShowMessage(const std::u16string& text, std::int16_t style,
                     const std::optional<std::u16string>&) override {
        std::fprintf(stderr, "message (style %d): %s\n", style,
                     platform::TextToHostName(text).c_str());
        if (style == core::style::Plain) failureReported = true;
    }
    bool failureReported = false;
};

// A drive-letter path given on the command line: its backslashes separate names, whose bytes are
// host bytes like any file name's.
std::u16string DrivePathArgument(const std::string& arg) {
    std::u16string path;
    std::size_t from = 0;
    for (;;) {
        const std::size_t slash = arg.find('\\', from);
        path += platform::HostNameToText(arg.substr(from, slash - from));
        if (slash == std::string::npos) return path;
        path += u'\\';
        from = slash + 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    platform::IgnoreFileSizeSignal();
    platform::RecordInterrupts();
    platform::RecordLeaseBreaks();
    if (argc < 6) {
        std::fprintf(stderr, "usage: %s <host dir> <mode> <keep> <directory> <name>...\n", argv[0]);
        return 2;
    }
    platform::HostFileSystem fs(std::map<char16_t, std::string>{{u'c', argv[1]}});
    core::RunState state;
    state.Mode = static_cast<std::int16_t>(std::stoi(argv[2]));
    ReportingUi ui;
    ui.state = &state;
    ui.keepBackup = std::string(argv[3]) == "1";
    ui.outDirChoice = u"c:\\out";
    platform::PendingError error;
    core::BatchContext ctx{state, ui, fs, error};

    std::u16string selection = DrivePathArgument(argv[4]);
    for (int i = 5; i < argc; ++i) {
        selection += u'\0';
        selection += platform::HostNameToText(argv[i]);
    }
    core::FileOpen(ctx, selection);
    std::printf("%d\n", static_cast<int>(state.FileCount));
    if (platform::InterruptSignal() != 0) {
        std::fflush(stdout);
        platform::EndBySignal(platform::InterruptSignal());
    }
    return ui.failureReported ? 1 : 0;
}
