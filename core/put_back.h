#pragma once
// Putting a file back to its old content from its backup after its rewrite failed part way.
//
// By then the file has been emptied and partly written, while the backup holds a complete copy on
// disk. The backup is only ever read or renamed here, never written, so whatever fails the old
// content survives under one of the two names.
#include <string>

#include "core/batch_context.h"

namespace core {

// Puts `FName` back from `backup` and makes `cause` the pending error, its description saying
// where the content is now. Never throws a PlatformError.
void PutBackFromBackup(BatchContext& ctx, const std::u16string& FName, const std::u16string& backup,
                       const platform::PlatformError& cause);

// `cause` with a line added that tells the user where the content of the file is.
platform::PlatformError WithNote(const platform::PlatformError& cause, const std::u16string& note);

}  // namespace core
