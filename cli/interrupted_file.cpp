// SPDX-License-Identifier: MIT
#include "cli/interrupted_file.h"

#include <algorithm>

namespace cli {

bool ReportInterruptedFile(Report& report, const core::FileResult& result,
                           const std::string& host) {
    const bool putBack = std::any_of(
        result.failures.begin(), result.failures.end(),
        [](const auto& failure) { return failure.number == platform::ErrorNumber::UserInterrupt; });
    if (putBack) {
        const std::string backup = result.backup ? result.backup->host : std::string("?");
        report.Line(
            FileLine{Status::Interrupted, host, "put back, backup " + backup, "put-back", {}});
        return true;
    }
    // A file done before the signal came is reported as any other (in a grouped batch, the
    // files of the group before the one it came in).
    if (!result.interrupted) return false;
    switch (result.status) {
        case core::FileStatus::Changed:
            report.Line(FileLine{Status::Interrupted, host,
                                 "finished, " + std::to_string(result.changes), "finished",
                                 result.changes});
            return true;
        case core::FileStatus::Unchanged:
            // Stopped before the file was read through: nothing was written, nothing is known.
            return result.failures.empty();
        default:
            return false;
    }
}

}  // namespace cli
