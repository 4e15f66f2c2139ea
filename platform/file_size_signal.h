// SPDX-License-Identifier: MIT
#pragma once
// A write past the process's file-size limit must fail like any other write (EFBIG), so that the
// rewrite can put the file back and report it; by default the host kills the process instead,
// in the middle of a file.
namespace platform {

void IgnoreFileSizeSignal();

}  // namespace platform
