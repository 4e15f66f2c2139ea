// SPDX-License-Identifier: MIT
// devezar-batch: the three batches of Devezar for Windows from a terminal, over whole archives.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli/batch_run.h"
#include "cli/filter_mode.h"
#include "cli/language.h"
#include "cli/new_file_mode.h"
#include "cli/options.h"
#include "platform/interrupts.h"
#include "platform/process_setup.h"

int main(int argc, char** argv) {
    platform::IgnoreFileSizeSignal();
    const cli::Language language = cli::LanguageOfEnvironment();
    try {
        const cli::CommandLine line =
            cli::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
        if (line.request == cli::Request::Help) {
            std::fputs(cli::HelpText(language), stdout);
            return cli::kExitAllHandled;
        }
        if (line.request == cli::Request::Version) {
            std::puts("devezar-batch " DEVEZAR_VERSION);
            return cli::kExitAllHandled;
        }
        platform::HostFileSystem host;
        const cli::Terminal terminal{stdout, stderr, ::isatty(2) == 1, language};
        if (line.options.filter && line.options.mode != cli::Mode::Headers)
            return cli::RunFilter(line.options, terminal);
        if (!line.options.newFiles.empty()) return cli::RunNewFiles(line.options, terminal);
        const int status = cli::RunBatch(line.options, host, terminal);
        // The batch stopped for a signal and said so; the program ends by that signal, so that a
        // shell or a loop around it sees why.
        if (platform::InterruptSignal() != 0) platform::EndBySignal(platform::InterruptSignal());
        return status;
    } catch (const cli::UsageError& error) {
        std::fprintf(stderr, "devezar-batch: %s\n%s", error.Reason(language).c_str(),
                     cli::UsageText());
        return cli::kExitUsage;
    }
}
