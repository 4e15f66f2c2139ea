// SPDX-License-Identifier: MIT
#pragma once
// The making of one file's result value while its step runs.
//
// The file step opens a FileRecord for the file; while it is open, the operation's steps note on
// it what they decide (a refusal and its reason, a kept backup, the changes, a header file made)
// through the functions below, which do nothing when no record is open (the window's pattern
// step). Failures that are no rule's need no note: every failure that becomes the pending error
// while the record is open is one of the file's, with the reason Failure unless a step noted
// another. Finish() makes the value, its status derived from all of that.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/batch_context.h"
#include "core/file_result.h"

namespace core {

class FileRecord {
  public:
    FileRecord(BatchContext& ctx, std::u16string path);
    ~FileRecord();
    FileRecord(const FileRecord&) = delete;
    FileRecord& operator=(const FileRecord&) = delete;

    // The value, with host paths resolved through the view; the record is closed.
    FileResult Finish();

  private:
    friend void Refuse(BatchContext&, Reason, const platform::PlatformError&,
                       const std::vector<std::u16string>&);
    friend void NoteReasonOfLast(BatchContext&, Reason);
    friend void NoteNotFound(BatchContext&, const std::u16string&);
    friend void NoteSkipped(BatchContext&, Reason, const std::u16string&);
    friend void NoteChanged(BatchContext&, std::uint64_t);
    friend void NoteBackupKept(BatchContext&, const std::u16string&, const std::string&);
    friend void NoteBackupGone(BatchContext&);
    friend void NoteHeaderFile(BatchContext&, const std::u16string&);
    friend void NoteRemark(BatchContext&, NoteKind, const std::u16string&, const std::u16string&);

    struct Tag {
        std::size_t failure;  // its index in the pending error's list
        Reason reason;
        std::vector<std::u16string> others;
    };

    FilePath Resolved(const std::u16string& drive) const;
    void ResolveHeaderFiles();
    void GatherFailures();
    FileStatus StatusOf() const;

    BatchContext& ctx_;
    std::u16string path_;
    std::size_t firstFailure_;
    std::vector<Tag> tags_;
    FileResult result_;
    bool changed_ = false;
    std::optional<Reason> skipped_;
    std::optional<std::u16string> backup_;
    std::string backupHost_;  // its host path as it was made, when known
    std::vector<std::u16string> headers_;
};

// Makes `error` the pending error and notes `reason` for it; `others` are the other files it
// concerns (the backup name, the file whose backup holds it).
void Refuse(BatchContext& ctx, Reason reason, const platform::PlatformError& error,
            const std::vector<std::u16string>& others = {});
// Notes `reason` for the pending error, which a step made the file's last failure.
void NoteReasonOfLast(BatchContext& ctx, Reason reason);
// The not-found message was shown for the file.
void NoteNotFound(BatchContext& ctx, const std::u16string& description);
// The file was left alone and its existing backup `backup` kept.
void NoteSkipped(BatchContext& ctx, Reason reason, const std::u16string& backup);
// The file was rewritten (or, in a dry run, would be) with `changes` changes.
void NoteChanged(BatchContext& ctx, std::uint64_t changes);
// The backup `backup` of the file stays on disk; `madeAtHost`, when known, is its host path as it
// was made (OpenedFile::MadeAtHost), which the result then shows without a lookup of its own.
void NoteBackupKept(BatchContext& ctx, const std::u16string& backup,
                    const std::string& madeAtHost = {});
// The file's backup is gone again (dropped after the rewrite, or after a put-back).
void NoteBackupGone(BatchContext& ctx);
// The header file `header` was made from the file.
void NoteHeaderFile(BatchContext& ctx, const std::u16string& header);
// A remark on the file that is no failure.
void NoteRemark(BatchContext& ctx, NoteKind kind, const std::u16string& description,
                const std::u16string& path);

}  // namespace core
