// SPDX-License-Identifier: MIT
#pragma once
// devezar-batch MODE -: the standard input converted to the standard output, for pipes, editors
// and version-control filters. No backup, no question, no report on the standard output; a text
// that a rule passes over or refuses comes out as it went in (a filter never empties a file), the
// reason on the standard error. Exit status 0 for a converted or passed-over text, 1 for a refusal
// or a failure.
#include "cli/batch_run.h"

namespace cli {

int RunFilter(const Options& options, const Terminal& terminal, int in = 0, int out = 1);

}  // namespace cli
