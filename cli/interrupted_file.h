// SPDX-License-Identifier: MIT
#pragma once
// The report's line for the file a signal came in. The engine has either finished that file (its
// line says so, with its count) or put it back from its backup (its line names the backup, which
// stays); a file it stopped before writing anything is as it was and gets no line, as when the
// signal comes between two files.
#include <string>

#include "cli/report.h"
#include "core/file_result.h"

namespace cli {

// True when the file's report is settled here: its interrupted line written, or nothing to say.
// False when the file's own line follows as usual (a failure of its own, a header log).
bool ReportInterruptedFile(Report& report, const core::FileResult& result, const std::string& host);

}  // namespace cli
