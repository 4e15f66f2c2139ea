// SPDX-License-Identifier: MIT
#pragma once
// devezar-batch headers -o DIR -: the log comes on the standard input. The extraction works on a
// file (it reads a log twice and names it in its messages), so the input is copied to a file of
// its own in a new private directory (0700, under $TMPDIR or /tmp), removed again at the end; the
// report names it "-".
#include <string>

namespace cli {

class StandardInputLog {
  public:
    // Copies all of `fd`. Failures are thrown as PlatformError.
    explicit StandardInputLog(int fd);
    ~StandardInputLog();
    StandardInputLog(const StandardInputLog&) = delete;
    StandardInputLog& operator=(const StandardInputLog&) = delete;

    const std::string& Path() const { return path_; }

  private:
    std::string directory_;
    std::string path_;
};

}  // namespace cli
