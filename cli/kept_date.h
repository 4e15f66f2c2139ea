// SPDX-License-Identifier: MIT
#pragma once
// --keep-date for a file rewritten in place: its modification time is taken before the rewrite
// and given back after it, to the same file only (its device and inode), never to whatever its
// name leads to by then.
#include <sys/stat.h>

#include <string>

namespace cli {

class KeptDate {
  public:
    // Takes the time of the file at `host`; false when it cannot be read.
    bool Remember(const std::string& host);
    // Gives it back; the errno of the failure, or 0.
    int Restore() const;

  private:
    std::string host_;
    struct stat before_ {};
    bool known_ = false;
};

}  // namespace cli
