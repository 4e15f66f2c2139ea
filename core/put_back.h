// SPDX-License-Identifier: MIT
#pragma once
// Putting a file back to its old content from its backup after its rewrite failed part way, or
// after a rewrite that changed nothing.
//
// By then the file has been overwritten, wholly or in part, while the backup holds a complete copy
// on disk. Both are the files opened for the rewrite, whatever their names lead to by now. The
// backup is only ever read or renamed here, never written, and deleted only once the file holds
// the old content on disk, so whatever fails the old content survives under one of the two names.
#include <string>

#include "core/batch_context.h"

namespace core {

// Puts `file` back from `backup` and makes `cause` the pending error, its description saying
// where the content is now. Never throws a PlatformError.
void PutBackFromBackup(BatchContext& ctx, platform::OpenedFile& file, platform::OpenedFile& backup,
                       const platform::PlatformError& cause);

// Puts `file` back from `backup` after a rewrite that changed nothing that counts. The old bytes
// are written into the file itself, so that it keeps its inode, owner and mode and every other
// name it has (a hard link elsewhere shows the old content too), and its modification time; the
// backup goes only once the file holds them on disk again. Should that fail part way,
// PutBackFromBackup takes over. Never throws a PlatformError.
void PutBackUnchanged(BatchContext& ctx, platform::OpenedFile& file, platform::OpenedFile& backup);

// `cause` with a line added that tells the user where the content of the file is.
platform::PlatformError WithNote(const platform::PlatformError& cause, const std::u16string& note);

}  // namespace core
