// SPDX-License-Identifier: MIT
#pragma once
// What the report says of a path the walk gave no file for, or passed over, in the user's
// language: the status, a stable reason code and a sentence.
#include <string>

#include "cli/file_tree.h"
#include "cli/language.h"
#include "cli/report.h"

namespace cli {

// The report's line for an entry whose reason is not None.
FileLine LineOfEntry(const TreeEntry& entry, Language language);

// The host's reason for an errno value: the C library's English, or the window's Japanese.
std::string HostErrorText(int err, Language language);

}  // namespace cli
