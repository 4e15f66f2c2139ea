// SPDX-License-Identifier: MIT
#pragma once
// A directory that one batch makes new files in (the header files), held open and locked for the
// whole batch.
//
// One batch at a time: the lock is the host's advisory lock on the directory's own descriptor, so
// a second batch into the same directory, of this program or another copy of it, is refused at
// once instead of sharing the temporary file; no lock file is ever left behind. Every file it
// makes is created new and exclusively, never through a link and never into an entry that was
// there before; what it finds under the name is removed first, never opened.
#include <memory>
#include <string>

#include "platform/errors.h"
#include "platform/file_system.h"

namespace platform {

// Thrown by OutputDirectory::CreateNew when the entry that holds the name cannot be removed: no
// file can be made under that name until someone removes it.
class OldEntryStays : public PlatformError {
  public:
    using PlatformError::PlatformError;
};

// The description of that failure.
inline constexpr std::u16string_view kOldEntryStays =
    u"前からある同じ名前のファイルを削除できないので、新しいファイルを作れません。";

// A file that OutputDirectory::CreateNew made, written through Output() and then given its name.
class NewFile {
  public:
    virtual ~NewFile() = default;
    // The file opened for writing; FinishUnsynced() closes it, to be synced by the directory's
    // Sync(). A failed write or close leaves a file that RenameTo must not be given.
    virtual OutputFile& Output() = 0;
    // Gives the file (written and closed) the name `target`, a drive path in the directory, once
    // its own name still leads to it (else PathFileAccess). Never replaces an entry: an entry of
    // that name, letter case ignored, makes it fail with FileExists. Throws PlatformError.
    virtual void RenameTo(const std::u16string& target) = 0;
};

class OutputDirectory {
  public:
    virtual ~OutputDirectory() = default;
    // True when `path` (a drive path in the directory) names a plain file, as
    // FileSystem::IsPlainFile says.
    virtual bool IsPlainFile(const std::u16string& path) = 0;
    // Creates the file `name` of the directory new: an entry of that exact name (a file left by an
    // earlier run, a link, another user's file) is removed, never opened or emptied; when it
    // cannot be removed, OldEntryStays is thrown and nothing is created.
    virtual std::unique_ptr<NewFile> CreateNew(const std::u16string& name) = 0;
    // As DirectorySync::Sync(), for everything written since the directory was opened or last
    // synced.
    virtual void Sync() = 0;
};

// The description of the refusal when another batch holds the directory.
inline constexpr std::u16string_view kOutputDirectoryInUse =
    u"出力先のフォルダには別のバッチがヘッダファイルを作っているので、ヘッダファイルを作れません。";

}  // namespace platform
