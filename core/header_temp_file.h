#pragma once
// The temporary file that receives the lines of one block until its end line names it.
//
// Each block starts it afresh (created, or emptied when it exists; never through a symbolic link).
// A failure to create it or to write to it becomes the pending error and is also kept for the
// block's end: from then on nothing more of the block is written, and the block's file is known to
// be incomplete, so it must not be given a header file's name.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/batch_context.h"
#include "platform/errors.h"
#include "platform/text_lines.h"

namespace core {

class HeaderTempFile {
  public:
    HeaderTempFile(BatchContext& ctx, std::u16string path);
    ~HeaderTempFile();
    HeaderTempFile(const HeaderTempFile&) = delete;
    HeaderTempFile& operator=(const HeaderTempFile&) = delete;

    const std::u16string& Path() const { return path_; }

    // At a start line: creates or empties the file and opens it for writing.
    void Begin();
    // Writes the bytes of one line as they were read, then CR LF.
    void WriteLine(std::string_view bytes);
    // At an end line: closes the file (on stable storage). Returns the failure that kept the block
    // from being written completely, if there was one.
    std::optional<platform::PlatformError> End();
    // At the end of a log: closes a file that is still open; what it holds stays in it.
    void Close();

  private:
    void Fail(const platform::PlatformError& error);
    void Drop();

    BatchContext& ctx_;
    std::u16string path_;
    std::unique_ptr<platform::OutputFile> file_;
    std::unique_ptr<platform::LineWriter> writer_;
    std::optional<platform::PlatformError> failure_;
};

}  // namespace core
