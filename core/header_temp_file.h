// SPDX-License-Identifier: MIT
#pragma once
// The temporary file that receives the lines of one block until its end line names it.
//
// Each block starts it afresh (created, or emptied when it exists; never through a symbolic link).
// A failure to create it or to write to it becomes the pending error and is also kept for the
// block's end: from then on nothing more of the block is written, and the block's file is known to
// be incomplete, so it must not be given a header file's name.
//
// The files of one log are closed without a sync each: one sync of the output directory's file
// system at the end of the log puts them and their new names on stable storage together. The log
// is only read, so a crash before that sync costs nothing that a second run cannot make again.
// Where that sync cannot be opened, each file is synced as it is closed.
//
// The file written is the one renamed: its name is renamed only while it still leads to the file
// that received the block. The log being read is never the file emptied: a start line whose
// temporary file would be the log fails the block instead.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/batch_context.h"
#include "platform/errors.h"
#include "platform/text_lines.h"

namespace core {

// The description of the failure when the log and the temporary file are one file.
inline constexpr std::u16string_view kLogIsTempFile =
    u"ログがヘッダファイルの一時ファイルと同じファイルなので、ヘッダファイルを作れません。";

class HeaderTempFile {
  public:
    // The file `name` in the directory `dir` (which ends with a backslash), for the blocks of
    // `log`.
    HeaderTempFile(BatchContext& ctx, const std::u16string& dir, std::u16string_view name,
                   platform::OpenedFile& log);
    ~HeaderTempFile();
    HeaderTempFile(const HeaderTempFile&) = delete;
    HeaderTempFile& operator=(const HeaderTempFile&) = delete;

    const std::u16string& Path() const { return path_; }

    // At a start line: creates or empties the file and opens it for writing.
    void Begin();
    // Writes the bytes of one line as they were read, then CR LF.
    void WriteLine(std::string_view bytes);
    // The same for a line that is written in pieces: its bytes, then its end.
    void WritePiece(std::string_view bytes);
    void EndLine();
    // At an end line: closes the file. Returns the failure that kept the block from being written
    // completely (the close included), if there was one.
    std::optional<platform::PlatformError> End();
    // After End() without a failure: gives the file written the name `target` (which the rename
    // never replaces). Throws PlatformError, also when the temporary name leads elsewhere by now.
    void RenameTo(const std::u16string& target);
    // At the end of a log: closes a file that is still open (what it holds stays in it), then
    // syncs what the log left in the directory; a failing sync becomes the pending error.
    void EndOfLog();

  private:
    void CloseFile();
    void FinishFile();
    void Fail(const platform::PlatformError& error);
    void Drop();

    BatchContext& ctx_;
    std::u16string dir_;
    std::u16string path_;
    platform::OpenedFile& log_;
    std::unique_ptr<platform::OutputFile> file_;
    std::unique_ptr<platform::OpenedFile> written_;  // the file of the current block
    std::unique_ptr<platform::LineWriter> writer_;
    std::optional<platform::PlatformError> failure_;
    // Opened before the log's first file is written, so that it sees every write failure of that
    // file system from then on, also one the background write-back meets after a file was closed.
    std::unique_ptr<platform::DirectorySync> sync_;
    bool syncTried_ = false;
};

}  // namespace core
