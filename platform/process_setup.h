// SPDX-License-Identifier: MIT
#pragma once
// What every executable of the program does first, before it touches a file.

namespace platform {

// A write past the process's file-size limit must fail like a full disk, so that the rewrite can
// put the file back and say so; by default the host would end the process in the middle of the
// write instead, leaving a half-written file and no word to the user.
void IgnoreFileSizeSignal();

// A batch over many small files takes and frees the same few blocks of a megabyte for each file.
// Blocks of that size are kept in the process's heap when freed, instead of going back to the
// host and coming back zeroed page by page for the next file; only blocks above a few megabytes
// (a long line's) are mapped and returned on their own.
void KeepBlocksForReuse();

}  // namespace platform
