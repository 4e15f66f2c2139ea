// SPDX-License-Identifier: MIT
#pragma once
// The lines devezar-batch writes on the standard output: STATUS, TAB, PATH, TAB, DETAIL for each
// file (and each header file), and a summary line with the counts at the end.
//
// Paths are written as the host's bytes, so a name in Shift_JIS comes out as the same bytes the
// shell gave. A control character in a name would break the line format, so those bytes alone are
// written as \xHH. Texts (the program's descriptions of failures) are written in UTF-8 on one
// line: their line breaks become " / ".
#include <cstddef>
#include <cstdio>
#include <string>

#include "cli/progress_line.h"

namespace cli {

// Interrupted is the file a signal came in: finished, or put back from its backup.
enum class Status { Changed, Unchanged, Created, Skipped, Failed, Ignored, Interrupted };

const char* StatusName(Status status);

// The host bytes of a path with each control byte written as \xHH.
std::string ShownPath(const std::string& host);

// A text of the program in UTF-8, its line breaks replaced, no control character left.
std::string OneLine(const std::u16string& text);

class Report {
  public:
    // With `quiet` only the lines of files that failed or were skipped are written, and no summary.
    // The progress line, which may share the terminal, is cleared before each line.
    Report(std::FILE* out, bool quiet, ProgressLine& progress)
        : out_(out), quiet_(quiet), progress_(progress) {}

    // Each line is flushed as it is written, so a reader at the other end of a pipe has every
    // finished file's line at once. A write that fails because the reader has gone (EPIPE) is
    // recorded as SIGPIPE, which stops the batch, and nothing more is written.
    void Line(Status status, const std::string& host, const std::string& detail);
    void Summary(std::size_t files);
    // True once the reader of the report has gone.
    bool Closed() const { return closed_; }

    std::size_t Count(Status status) const { return counts_[static_cast<int>(status)]; }
    // True when every file was handled: nothing failed and nothing was skipped.
    bool AllHandled() const { return Count(Status::Failed) == 0 && Count(Status::Skipped) == 0; }

  private:
    std::FILE* out_;
    bool quiet_;
    ProgressLine& progress_;
    void Flush();

    bool closed_ = false;
    std::size_t counts_[7] = {};
};

}  // namespace cli
