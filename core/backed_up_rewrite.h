// SPDX-License-Identifier: MIT
#pragma once
// The backed-up rewrite of one file in place, shared by the newline conversion and the WRD fix.
//
// The file is opened once; from then on every step acts on that file, whatever its name leads to
// meanwhile. It is copied to its backup name first, and the rewrite reads its lines from that copy
// while it writes the file itself anew; what each line becomes is the LineHandler's business. The
// engine owns the order of the steps and the safety of the user's data: the file is overwritten
// only once a complete copy of it is on disk, bytes that stay the same are not written at all, and
// when anything fails after that (an exception of any kind included) the file is put back from
// the backup and the backup stays. What happens to the backup after a successful rewrite (kept,
// deleted, moved back) is left to the operation.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/batch_context.h"
#include "core/progress_metric.h"
#include "core/text_scan.h"
#include "core/utf16_pass_through.h"
#include "platform/byte_order_mark.h"
#include "platform/text_lines.h"

namespace core {

// Moves the lines of the backup to the file being rewritten, one line per call.
class LineHandler {
  public:
    virtual ~LineHandler() = default;
    // Reads the next line from `in`, adds the bytes it was read from to `metric` once the line is
    // complete, and writes what the line becomes, with its line end, to `out`. False when `in` has
    // no further line. Read and write failures are thrown as PlatformError.
    virtual bool MoveLine(platform::LineReader& in, platform::LineWriter& out,
                          ProgressMetric& metric) = 0;
    // Whether the rewrite would change `file` in a way that counts; a handler that says no spares
    // the file its backup and its rewrite. A handler that reads the file to tell shows that
    // reading on `metric` (lines added and updated), so a file that turns out unchanged has had
    // its bar run as if it had been rewritten. Read failures are thrown.
    virtual bool Changes(platform::OpenedFile& /*file*/, ProgressMetric& /*metric*/) {
        return true;
    }
    // Told the backup before the first MoveLine, for a handler that reads a line a second time
    // (the copy holds the old bytes wherever the rewrite has got to).
    virtual void ReadsFrom(platform::OpenedFile& /*copy*/) {}
    // Whether the handler gives lines a new end (the newline conversion). Such a handler reads the
    // lines of the content only, and the padding after it stays as it is (core/text_scan.h); its
    // file needs a change when the rules' reading found a line end that is no CR LF, and in the
    // window every file it takes counts, Changes() unasked.
    virtual bool EndsLines() const { return false; }
};

// Every line written back exactly as it was read, whatever its bytes, only its line end new. A
// line is streamed in pieces, so not even an enormous single line is held in memory. With
// `lfEndsLines` an LF alone ends a line too (and so becomes CR LF); without it, it is text.
class PassThroughLines : public LineHandler {
  public:
    explicit PassThroughLines(bool lfEndsLines = false) : lfEndsLines_(lfEndsLines) {}
    bool MoveLine(platform::LineReader& in, platform::LineWriter& out,
                  ProgressMetric& metric) override;
    bool EndsLines() const override;

  private:
    bool lfEndsLines_;
};

enum class RewriteOutcome {
    // The file was not touched: the answer was No, the file is its own backup, the file is UTF-16
    // text that the operation does not take, or the backup could not be made. No backup of this
    // run exists.
    LeftAlone,
    // The handler found nothing to change: the file was only read, no backup was made (an old
    // backup that the user agreed to overwrite is gone, as it would be after a put-back).
    Unchanged,
    // The file keeps its content, or has been put back to it, and the backup is kept; the failure
    // is pending and its description says where the content is.
    Failed,
    // The file has been written completely and is on disk; the backup holds its old content.
    Rewritten,
    // A dry run: every rule let the file through, and the rewrite would have followed.
    WouldRewrite,
    // A batch that makes its rewrites durable in groups: the file has its backup, not synced yet,
    // and waits with it in the batch's group (core/durability_group.h); nothing is noted yet.
    Held,
};

struct RewriteResult {
    RewriteOutcome outcome;
    std::u16string backup;
    std::unique_ptr<platform::OpenedFile> file;  // the file itself, once it was opened
    std::unique_ptr<platform::OpenedFile> copy;  // its backup, once that was made
    TextScan scan{};                             // what the rules read of the whole file
    std::optional<platform::ByteOrder> mark{};   // the byte-order mark of a UTF-16 file
};

// The rewrite, from after the operation's first progress lines to the closing of both files: the
// progress metric, the backup name, the overwrite question, the copy, the lines, the bar at 100.
// The backup name is made from the name as shown (lower case), while `FName` is the entry the
// user chose. A file that begins with a UTF-16 byte-order mark has its lines moved by
// `utf16Lines`; without it, such a file is refused. The rules of core/file_rules.h come before
// the question, so a file one of them refuses is never asked about, copied or written. In a batch
// with a durability group (BatchContext::Group) the rewrite is taken in two stages: up to the
// unsynced copy (Held), and, once the group has synced every copy, from the copy on.
RewriteResult RewriteThroughBackup(BatchContext& ctx, const std::u16string& FName,
                                   LineHandler& handler,
                                   Utf16PassThroughLines* utf16Lines = nullptr);

// Deletes `copy`, the copy of a file that was never overwritten; one that cannot be deleted stays
// as the file's backup `backup`, and the failure is pending.
void DropCopyOfUntouchedFile(BatchContext& ctx, platform::OpenedFile& copy,
                             const std::u16string& backup);

// After a successful rewrite: deletes the backup unless the keep-backup box says otherwise. A box
// that cannot be asked keeps it. In a batch with a durability group the backup is handed to the
// group instead, which deletes it once the rewrite is on stable storage.
void DropBackupUnlessKept(BatchContext& ctx, RewriteResult& result);

}  // namespace core
