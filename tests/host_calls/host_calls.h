// SPDX-License-Identifier: MIT
#pragma once
// The program's calls of the host, seen by the link-time wrappers of host_calls.cpp.
//
// HostCallRecording: what the program asked of the host while it ran, the calls that decide what
// is on disk, in order, each naming the file by the last component of the path it was opened with.
//
//   "open-read a.txt", "open-write a.bak", "write a.bak", "fsync a.bak", "truncate a.txt",
//   "unlink a.bak", "syncfs"
//
// Writes to one file in a row are one entry. The calls reach the host unchanged.
#include <functional>
#include <string>
#include <vector>

namespace host_calls {

class HostCallRecording {
  public:
    HostCallRecording();
    ~HostCallRecording();
    HostCallRecording(const HostCallRecording&) = delete;
    HostCallRecording& operator=(const HostCallRecording&) = delete;

    // The calls since the recording began.
    std::vector<std::string> Calls() const;
};

// While it lives, runs `place` once, just before the first open that may create a file whose
// path ends in `name`, with that open's directory descriptor and path (for the *at calls): an
// entry that appears between a lookup and the create that follows it.
class BeforeCreate {
  public:
    using Place = std::function<void(int dirFd, const char* path)>;
    BeforeCreate(std::string name, Place place);
    ~BeforeCreate();
    BeforeCreate(const BeforeCreate&) = delete;
    BeforeCreate& operator=(const BeforeCreate&) = delete;

    // Whether the create came, and `place` ran.
    bool Fired() const;
};

}  // namespace host_calls
