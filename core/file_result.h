// SPDX-License-Identifier: MIT
#pragma once
// What became of one file of a batch, as the file step hands it to a front end.
//
// The value carries data, not sentences for a particular reader: a status, the counts, the paths
// involved (in the drive-letter form the core speaks and as host paths), and every failure of the
// file with its number and a reason code. Each failure also keeps the window's Japanese
// description, so that a front end that shows the window's texts needs no words of its own; a
// front end that words failures itself reads the number, the reason and the paths instead.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/errors.h"

namespace core {

enum class FileStatus {
    Changed,    // the file was rewritten
    Unchanged,  // the file needed no change and was only read
    Created,    // header files were made from the file
    Ignored,    // a rule passed the file over (not a failure)
    Skipped,    // an existing backup was kept, so the file was left alone
    Failed,     // at least one failure that is not a rule's
};

// Why a file was passed over, skipped or refused. Stable codes: front ends may word them.
enum class Reason {
    None,
    Failure,            // a failure of the host or the file system: its number tells which
    NotFound,           // the path names no plain file
    NotText,            // a NUL byte inside the content: the file is no text (ignored)
    LfLineEnds,         // an LF outside a CR LF, where the front end passes such files over
    Utf16Refused,       // UTF-16 text in an operation that has no 16-bit lines
    Utf32Refused,       // UTF-32 text, which no operation takes
    OwnBackup,          // the file would be its own backup
    NotWritable,        // the file cannot be opened for writing
    BackupNameRefused,  // the backup's name is one the file system view refuses to create
    BackupExists,       // an existing backup was kept (skipped)
    BackupOfThisBatch,  // the backup name holds the backup this batch made of another file
    BackupChangedNow,   // the backup name holds a file changed since the batch began
    ReplacedMeanwhile,  // another file was put at the file's name during its rewrite
    InUse,              // another program has the file open for writing
    OpenedMeanwhile,    // another program opened the file during its rewrite: it was put back
    WrittenMeanwhile,   // another program wrote the file during its rewrite: it was left as it is
};

// One path in both forms; `host` is empty where the view has no host path for it.
struct FilePath {
    std::u16string drive;
    std::string host;
};

struct FileFailure {
    platform::ErrorNumber number = platform::ErrorNumber::Unexpected;
    Reason reason = Reason::Failure;
    std::u16string description;   // the window's text of it
    std::vector<FilePath> paths;  // the file first, then any other file the failure concerns
};

// A remark on a file that is no failure: the file was worked on, but something about it is worth
// telling (a backup that could not get the original's group or access list and stays private).
enum class NoteKind {
    BackupKeptPrivate,
    // A backup that was not to be kept stays: a sync of its group failed, so the file's new
    // content may not be on disk, although its own sync succeeded.
    BackupKeptAfterFailedSync,
};

struct FileNote {
    NoteKind kind = NoteKind::BackupKeptPrivate;
    std::u16string description;
    FilePath path;
};

struct FileResult {
    FileStatus status = FileStatus::Unchanged;
    Reason reason = Reason::None;       // why the file was ignored or skipped
    std::uint64_t changes = 0;          // line ends made CR LF, or WRD commands rewritten
    std::optional<FilePath> backup;     // a backup kept (made, or the existing one kept)
    std::vector<FilePath> headerFiles;  // header files made, in the order they were made
    std::vector<FileFailure> failures;  // every failure of the file, oldest first
    std::vector<FileNote> notes;
    // A signal came while the file's step ran: the step stopped at its next safe point, so the
    // file was finished, put back, or (Unchanged, without failures) left before it was read.
    bool interrupted = false;
};

}  // namespace core
