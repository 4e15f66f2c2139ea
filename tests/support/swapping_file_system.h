// SPDX-License-Identifier: MIT
#pragma once
// A FileSystem over another one whose opened files call the test back at the moments that matter
// for identity: just before a step of an OpenedFile runs, the test may swap the entry (rename
// another file over it, put a link at its name) as another program would. The rewrite's output can
// also be made to fail at its Finish, so that the put-back runs on real files. Every call and step
// goes to the view behind as FaultyFileSystem passes it (with its faults and its record).
//
//   SwappingFileSystem swapping(drives.Fs());
//   swapping.before = [&](const std::string& step, const std::u16string& path) {
//       if (step == "RewriteInPlace") RenameOver(...);
//   };
#include <functional>
#include <memory>
#include <string>

#include "support/faulty_file_system.h"

namespace testing_support {

class SwappingFileSystem : public FaultyFileSystem {
  public:
    explicit SwappingFileSystem(platform::FileSystem& inner) : FaultyFileSystem(inner) {}

    // Called before each step of an opened file: "CopyTo", "RewriteInPlace", "ReadFromStart",
    // "ReplaceOriginal", "Delete", with the path the file was opened by.
    std::function<void(const std::string& step, const std::u16string& path)> before;
    // The first `failFinishes` outputs of RewriteInPlace throw DiskFull at their Finish (nothing
    // of what they wrote is undone). `onFirstWrite` runs once, at the first Write of the next of
    // them (in the middle of the rewrite); it may swap entries or throw.
    int failFinishes = 0;
    std::function<void()> onFirstWrite;

    std::unique_ptr<platform::OpenedFile> OpenFile(const std::u16string& path) override;
};

}  // namespace testing_support
