// SPDX-License-Identifier: MIT
#pragma once
// A file-system view held in memory, for fuzz targets that run the driver or an operation many
// thousand times a second. It keeps the rules of the real view that the targets rely on (plain
// files only, exclusive creation, a rename never replaces) and records every path it is handed,
// so that a target can check where the core tried to read or write. Failures are thrown as the
// real view throws them.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "support/by_name_file_system.h"

namespace fuzzing {

class MemoryFileSystem : public testing_support::ByNameFileSystem {
  public:
    // Files by their lower-cased full path; directories likewise ("c:\out", no trailing
    // backslash). A directory need not be listed for the files in it to exist.
    std::map<std::u16string, std::string> files;
    std::set<std::u16string> directories;
    // What FindPlainFiles answers, whatever the pattern.
    std::vector<std::u16string> patternAnswer;
    // Every path handed to any operation, in order (a path with a control character is refused
    // before it counts).
    std::vector<std::u16string> touched;
    // Called with every path before the operation runs; a target checks its rule here.
    std::function<void(const std::u16string&)> onPath;

    bool IsPlainFile(const std::u16string& path) override;
    std::vector<std::u16string> FindPlainFiles(const std::u16string& pattern) override;
    std::uint64_t FileSize(const std::u16string& path) override;
    void CopyFile(const std::u16string& from, const std::u16string& to) override;
    void DeleteFile(const std::u16string& path) override;
    void RenameFile(const std::u16string& from, const std::u16string& to) override;
    void ReplaceFile(const std::u16string& from, const std::u16string& to) override;
    std::unique_ptr<platform::InputFile> OpenRead(const std::u16string& path) override;
    std::unique_ptr<platform::OutputFile> OpenRewrite(const std::u16string& path) override;
    std::unique_ptr<platform::OutputFile> CreateOrEmpty(const std::u16string& path) override;
    std::unique_ptr<platform::DirectorySync> OpenDirectorySync(const std::u16string& dir) override;
    std::unique_ptr<platform::OutputDirectory> OpenOutputDirectory(
        const std::u16string& dir) override;
    std::vector<std::u16string> Drives() override;
    std::u16string CurrentDrive() override;
    void SetCurrentDrive(const std::u16string& drive) override;
    std::u16string CurrentDirectory(const std::u16string& drive) override;
    void SetCurrentDirectory(const std::u16string& path) override;
    std::vector<std::u16string> Subdirectories(const std::u16string& path) override;
    std::string ToHost(const std::u16string& path) override;
    std::u16string FromHost(const std::string& hostPath) override;

  private:
    std::u16string Key(const std::u16string& path);
    std::string& Existing(const std::u16string& key, const std::u16string& path);
};

}  // namespace fuzzing
