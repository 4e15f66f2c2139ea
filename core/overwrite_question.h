// SPDX-License-Identifier: MIT
#pragma once
// The question asked when the backup name of a file is already taken by a plain file.
//
// The rewrites copy a file to its backup name exclusively, so an older backup must be gone first:
// the user is asked whether it may be overwritten, and on Yes it is deleted. Only a plain file is
// asked about; anything else under that name (a directory, a FIFO, a dangling link) is left for
// the exclusive copy to refuse.
#include <string>

#include "core/batch_context.h"

namespace core {

// The text of the question: the backup path in upper case, then the sentence and the question.
std::u16string OverwriteQuestionText(const std::u16string& backup);

// True when the rewrite may go on and make its backup. False when the file is to be left alone:
// the answer was No (no error), the backup name holds a backup that no question may offer to
// replace (core/file_rules.h), or the lookup, the question or the deletion failed (pending).
// `FName` is the file whose backup it is.
bool MakeRoomForBackup(BatchContext& ctx, const std::u16string& FName,
                       const std::u16string& backup);

}  // namespace core
