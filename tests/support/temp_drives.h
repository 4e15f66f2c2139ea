// SPDX-License-Identifier: MIT
#pragma once
// Temporary drives for one test: a fresh directory holding the host directories of drives c: and
// d:, a drive z: whose directory is missing (not ready), and a HostFileSystem over them. All of
// it is removed when the object goes, also what a test made read-only.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace testing_support {

class TempDrives {
  public:
    TempDrives();
    ~TempDrives();
    TempDrives(const TempDrives&) = delete;
    TempDrives& operator=(const TempDrives&) = delete;

    platform::HostFileSystem& Fs() { return *fs_; }
    // The directory that holds everything (c/, d/ and nothing for z:).
    const std::filesystem::path& Root() const { return root_; }
    // The host directory of a drive ('c', 'd' or 'z').
    std::filesystem::path DriveDir(char letter) const;

    // The host path a drive-letter path stands for, taken literally: names as written, no letter
    // case matched ("c:\A\b.txt" is Root()/c/A/b.txt).
    std::filesystem::path Host(const std::u16string& drivePath) const;

    // Writes a file (making its directories), reads one, makes a directory.
    void Write(const std::u16string& drivePath, const std::string& bytes) const;
    std::string Read(const std::u16string& drivePath) const;
    void MakeDir(const std::u16string& drivePath) const;
    // True when the entry exists in any form (a dangling link included).
    bool Exists(const std::u16string& drivePath) const;

    // The names in a directory, sorted, so that a test can assert nothing else was left behind.
    std::vector<std::string> List(const std::u16string& drivePath) const;

  private:
    std::filesystem::path root_;
    std::unique_ptr<platform::HostFileSystem> fs_;
};

}  // namespace testing_support
