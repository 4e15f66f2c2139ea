// SPDX-License-Identifier: MIT
#pragma once
// What every executable of the program does first, before it touches a file.

namespace platform {

// A write past the process's file-size limit must fail like a full disk, so that the rewrite can
// put the file back and say so; by default the host would end the process in the middle of the
// write instead, leaving a half-written file and no word to the user.
void IgnoreFileSizeSignal();

}  // namespace platform
