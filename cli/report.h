// SPDX-License-Identifier: MIT
#pragma once
// The lines devezar-batch writes on the standard output: STATUS, TAB, PATH, TAB, DETAIL for each
// file (and each header file), and a total line with the counts at the end; or, with --json, one
// JSON object per line for each of them.
//
// Everything written is UTF-8 and can be read back to the bytes it stands for: a byte that is no
// UTF-8, a control character (C0, DEL and the C1 controls U+0080 to U+009F, so tab and line
// breaks too) and the backslash itself are written as \xHH or \\. Two different names therefore
// never print as the same PATH, and a DETAIL stays on its line.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "cli/progress_line.h"

namespace cli {

// Interrupted is the file a signal came in: finished, or put back from its backup.
enum class Status { Changed, Unchanged, Created, Ignored, Skipped, Failed, Interrupted };
inline constexpr int kStatusCount = 7;

const char* StatusName(Status status);

// Bytes in the escaped form: valid UTF-8 other than controls as it is, '\' as "\\", any other
// byte as \xHH.
std::string Escaped(const std::string& bytes);

// Whether every byte of `bytes` is valid UTF-8 (controls and backslashes included).
bool IsUtf8(const std::string& bytes);

// A text of the program as bytes: the escapes of host bytes within it (a path in a description)
// become those bytes again; its trailing line breaks are dropped. Escaped() makes it a DETAIL.
std::string TextBytes(const std::u16string& text);

// What the report says of one file (or one header file of a log).
struct FileLine {
    Status status = Status::Failed;
    std::string host;    // the path's host bytes
    std::string detail;  // bytes, for a person; escaped when written
    std::string reason;  // a stable code for passed-over, refused and failed files; else empty
    std::optional<std::uint64_t> count;  // the changes counted, where the status has them
};

class Report {
  public:
    // With `quiet` only the lines of files that failed, were skipped or interrupted are written,
    // and no total. The progress line, which may share the terminal, is cleared before each line.
    Report(std::FILE* out, bool quiet, bool json, ProgressLine& progress)
        : out_(out), quiet_(quiet), json_(json), progress_(progress) {}

    // Each line is flushed as it is written, so a reader at the other end of a pipe has every
    // finished file's line at once (while lines are held: with the next SendLines). A write that
    // fails because the reader has gone (EPIPE) is recorded as SIGPIPE, which stops the batch,
    // and nothing more is written.
    void Line(const FileLine& line);
    // From now on the lines wait in the stream's buffer until SendLines: a grouped batch reports
    // the files of a group one after the other once the group is durable, and one write then
    // carries all their lines rather than one write each.
    void HoldLines() { holding_ = true; }
    // Writes the lines that wait, at once.
    void SendLines();
    // Lines of the file at `host` name it `shown` instead (the standard input's copy as "-").
    void ShowAs(std::string host, std::string shown) {
        hiddenHost_ = std::move(host);
        shownAs_ = std::move(shown);
    }
    void Line(Status status, const std::string& host, const std::string& detail) {
        Line(FileLine{status, host, detail, {}, {}});
    }
    // A changed or unchanged file and its count of changes.
    void Counted(Status status, const std::string& host, std::optional<std::uint64_t> count) {
        Line(FileLine{status, host, count ? std::to_string(*count) : "?", {}, count});
    }
    void Summary(std::size_t files);
    // True once the reader of the report has gone.
    bool Closed() const { return closed_; }

    std::size_t Count(Status status) const { return counts_[static_cast<int>(status)]; }
    // True when every file was handled: nothing failed and nothing was skipped.
    bool AllHandled() const { return Count(Status::Failed) == 0 && Count(Status::Skipped) == 0; }

  private:
    // Counts the line and prints it, as Line does once the path is the one to show.
    void Print(const FileLine& line);
    void Flush();

    std::FILE* out_;
    bool quiet_;
    bool json_;
    ProgressLine& progress_;

    bool closed_ = false;
    bool holding_ = false;
    bool waiting_ = false;  // lines wait in the stream's buffer
    std::string hiddenHost_;
    std::string shownAs_;
    std::size_t counts_[kStatusCount] = {};
};

// A line of the report as JSON, without its line end.
std::string JsonLine(const FileLine& line);

}  // namespace cli
