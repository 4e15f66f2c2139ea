// SPDX-License-Identifier: MIT
#pragma once
// devezar-batch MODE -n IN OUT...: each IN converted into the new file OUT, IN left exactly as it
// was, one report line for each pair.
//
// OUT appears complete or not at all: the text is written to a temporary file beside it, which
// gets what decides access to IN as a backup does (group, access list, user attributes, mode;
// never more: what cannot be taken over leaves it readable by its owner alone, and the standard
// error says so) and, with --keep-date, IN's modification time, is synced, and then takes OUT's
// name by a
// link that fails when OUT exists (so an OUT that appeared meanwhile is never replaced), or with
// --overwrite by a rename, which replaces an entry at OUT (a link too) and never writes through
// it. A text that a rule passes over or refuses gets no OUT.
#include "cli/batch_run.h"

namespace cli {

int RunNewFiles(const Options& options, const Terminal& terminal);

}  // namespace cli
