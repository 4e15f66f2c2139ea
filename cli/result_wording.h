// SPDX-License-Identifier: MIT
#pragma once
// The report's lines for what the file step did to one file, worded from the result value in the
// user's language: a created line per header file, then the file's own line (one per failure of a
// failed file), with the stable reason codes of --json. Paths in the words are host paths.
#include <string>
#include <vector>

#include "cli/language.h"
#include "cli/report.h"
#include "core/file_result.h"

namespace cli {

std::vector<FileLine> LinesOfResult(const core::FileResult& result, const std::string& host,
                                    Language language);

// The words of one failure: the window's in Japanese, with host paths for its drive-letter ones.
std::string FailureDetail(const core::FileFailure& failure, Language language);

// The stable code of a reason ("binary", "lf-line-ends", "backup-exists", ...).
std::string ReasonCode(core::Reason reason);

}  // namespace cli
