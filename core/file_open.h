// SPDX-License-Identifier: MIT
#pragma once
// The batch driver: turns the file-open dialog's string into a batch.
//
// FileOpen lower-cases the string in place, remembers the selection's directory, has xyz prepare
// the batch, splits the string into full paths, looks each one up and hands it to the operation of
// RunState::Mode, and ends the batch (progress window closed, pointer restored, pending error
// reported). Which operation a mode names is core/operations.h's table.
#include <string>

#include "core/batch_context.h"

namespace core {

void FileOpen(BatchContext& ctx, std::u16string& FName);

// The preparation: output directory (for an operation that needs one), hourglass, progress window
// with the operation's title, main-window repaint.
// Throws PlatformError when one of its steps fails (it does not run under continue-on-error).
void xyz(BatchContext& ctx);

void FileOpen1(BatchContext& ctx, std::u16string& FName);  // core/file_open1.cpp
void FileOpen2(BatchContext& ctx, std::u16string& FName);  // core/file_open2.cpp
void FileOpen3(BatchContext& ctx, std::u16string& FName);  // core/file_open3.cpp

}  // namespace core
