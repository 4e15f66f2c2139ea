// SPDX-License-Identifier: MIT
#pragma once
// What the program asked of the host while a recording ran: the calls that decide what is on
// disk, in order, each naming the file by the last component of the path it was opened with.
//
//   "open-read a.txt", "open-write a.bak", "write a.bak", "fsync a.bak", "truncate a.txt",
//   "unlink a.bak", "syncfs"
//
// Writes to one file in a row are one entry. The calls reach the host unchanged.
#include <string>
#include <vector>

namespace durability {

class HostCallRecording {
  public:
    HostCallRecording();
    ~HostCallRecording();
    HostCallRecording(const HostCallRecording&) = delete;
    HostCallRecording& operator=(const HostCallRecording&) = delete;

    // The calls since the recording began.
    std::vector<std::string> Calls() const;
};

}  // namespace durability
