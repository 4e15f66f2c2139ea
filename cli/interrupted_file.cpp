// SPDX-License-Identifier: MIT
#include "cli/interrupted_file.h"

namespace cli {

bool ReportInterruptedFile(Report& report, platform::PendingError& error, const std::string& host,
                           const std::string& backupHost, bool counted, bool refused) {
    if (error.IsPending() && error.Number() == platform::ErrorNumber::UserInterrupt) {
        report.Line(Status::Interrupted, host, "put back, backup " + backupHost);
        error.Clear();
        return true;
    }
    return !error.IsPending() && !counted && !refused;
}

std::string FinishedDetail(const std::string& count) {
    return "finished, " + count;
}

}  // namespace cli
