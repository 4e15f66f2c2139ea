// SPDX-License-Identifier: MIT
#pragma once
// One run of devezar-batch: the files gathered, each worked on (or, for a dry run, only read), a
// line reported for each, and the exit status.
#include <cstdio>

#include "cli/language.h"
#include "cli/options.h"
#include "platform/file_system.h"

namespace cli {

inline constexpr int kExitAllHandled = 0;
inline constexpr int kExitSomeNotHandled = 1;
inline constexpr int kExitUsage = 2;

struct Terminal {
    std::FILE* out = stdout;
    std::FILE* err = stderr;
    bool progress = false;  // the standard error is a terminal
    Language language = Language::English;
};

// Runs the batch over the host view `host` (whose drive c: is the host's root). Throws UsageError
// when the output directory is no directory.
int RunBatch(const Options& options, platform::FileSystem& host, const Terminal& terminal);

}  // namespace cli
