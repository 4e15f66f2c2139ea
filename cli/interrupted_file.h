// SPDX-License-Identifier: MIT
#pragma once
// The report's line for the file a signal came in. The engine has either finished that file (its
// line says so, with its count) or put it back from its backup (its line names the backup, which
// stays); a file it stopped before writing anything is as it was and gets no line, as when the
// signal comes between two files.
#include <string>

#include "cli/report.h"
#include "platform/errors.h"

namespace cli {

// True when the file's report is settled here: the put-back's line written (and the interruption's
// pending error taken), or nothing to say. False when the file's own line follows as usual; a
// changed file's line is then InterruptedLine's.
bool ReportInterruptedFile(Report& report, platform::PendingError& error, const std::string& host,
                           const std::string& backupHost, bool counted, bool refused);

// The detail of a file finished after the signal: "finished" and its count.
std::string FinishedDetail(const std::string& count);

}  // namespace cli
