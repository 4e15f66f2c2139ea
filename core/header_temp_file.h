// SPDX-License-Identifier: MIT
#pragma once
// The temporary file that receives the lines of one block until its end line names it.
//
// Each block starts it afresh: created new and exclusively in the batch's locked output directory,
// whatever held the name before removed, never opened or written (a link to a precious file,
// another user's file). A failure to create it or to write to it becomes the pending error and is
// also kept for the block's end: from then on nothing more of the block is written, and the
// block's file is known to be incomplete, so it must not be given a header file's name. When the
// name stays taken by an entry that cannot be removed, the batch's header files end there.
//
// The files of one log are closed without a sync each: one sync of the output directory's file
// system at the end of the log puts them and their new names on stable storage together. The log
// is only read, so a crash before that sync costs nothing that a second run cannot make again.
//
// The file written is the one renamed: its name is renamed only while it still leads to the file
// that received the block. The log being read is never the file replaced: a start line whose
// temporary file would be the log fails the block instead.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/batch_context.h"
#include "platform/errors.h"
#include "platform/output_directory.h"
#include "platform/text_lines.h"

namespace core {

// The description of the failure when the log and the temporary file are one file.
inline constexpr std::u16string_view kLogIsTempFile =
    u"ログがヘッダファイルの一時ファイルと同じファイルなので、ヘッダファイルを作れません。";

class HeaderTempFile {
  public:
    // The file `name` in the batch's output directory `dir` (which ends with a backslash), for
    // the blocks of `log`.
    HeaderTempFile(BatchContext& ctx, const std::u16string& dir, std::u16string_view name,
                   platform::OpenedFile& log);
    ~HeaderTempFile();
    HeaderTempFile(const HeaderTempFile&) = delete;
    HeaderTempFile& operator=(const HeaderTempFile&) = delete;

    const std::u16string& Path() const { return path_; }
    // The output directory, once Begin() has had it.
    platform::OutputDirectory& Directory() const { return *out_; }

    // At a start line: creates the file new and opens it for writing. False when the batch's
    // header files have stopped, which ends the log's scan (the failure is pending).
    bool Begin();
    // Writes the bytes of one line as they were read, then CR LF.
    void WriteLine(std::string_view bytes);
    // The same for a line that is written in pieces: its bytes, then its end.
    void WritePiece(std::string_view bytes);
    void EndLine();
    // At an end line: closes the file. Returns the failure that kept the block from being written
    // completely (the close included), if there was one.
    std::optional<platform::PlatformError> End();
    // The file that the block's last failure concerns (the temporary file, or the output
    // directory when it could not be had).
    const std::u16string& FailureConcerns() const { return failureConcerns_; }
    // After End() without a failure: gives the file written the name `target` (which the rename
    // never replaces). Throws PlatformError, also when the temporary name leads elsewhere by now.
    void RenameTo(const std::u16string& target);
    // At the end of a log: closes a file that is still open (what it holds stays in it), then
    // syncs what the log left in the directory; a failing sync becomes the pending error.
    void EndOfLog();

  private:
    void CloseFile();
    void FinishFile();
    // Makes `error` the block's failure; it concerns the temporary file unless `concerned` names
    // another path (the output directory).
    void Fail(const platform::PlatformError& error);
    void Fail(const platform::PlatformError& error, const std::u16string& concerned);
    void Drop();

    BatchContext& ctx_;
    // Opened before the batch's first file is written, so that its sync sees every write failure
    // of that file system from then on, also one the background write-back meets after a file was
    // closed.
    platform::OutputDirectory* out_ = nullptr;
    std::u16string dir_;
    std::u16string name_;
    std::u16string path_;
    platform::OpenedFile& log_;
    std::unique_ptr<platform::NewFile> file_;  // the file of the current block
    bool written_ = false;                     // closed whole, ready for its name
    bool nameMayBeTaken_ = true;               // not freed by this file's own rename since
    std::unique_ptr<platform::LineWriter> writer_;
    std::optional<platform::PlatformError> failure_;
    std::u16string failureConcerns_;
};

}  // namespace core
