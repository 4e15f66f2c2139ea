// SPDX-License-Identifier: MIT
#pragma once
// The file-system view as devezar-batch hands it to the engine: every call goes to the host view
// unchanged, and two things are noted on the way.
//
// - The names the header extraction gives its finished blocks: the renames of the temporary file
//   and of the new files of an output directory, which is how the run learns which header files a
//   log made without the operation having to tell.
// - For a dry run, the header files it would have made: they count as existing plain files for
//   the lookups that choose a later block's name, just as the real files would, while nothing is
//   written.
#include <set>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace cli {

class WatchedFileSystem : public platform::FileSystem {
  public:
    explicit WatchedFileSystem(platform::FileSystem& host) : host_(host) {}

    // The targets of the temporary file's renames since the last call.
    std::vector<std::u16string> TakeHeaderFiles();
    // A path that a dry run would have created.
    void Plan(const std::u16string& path) { planned_.insert(path); }

    bool IsPlainFile(const std::u16string& path) override;
    std::vector<std::u16string> FindPlainFiles(const std::u16string& pattern) override {
        return host_.FindPlainFiles(pattern);
    }
    std::unique_ptr<platform::OpenedFile> OpenFile(const std::u16string& path) override {
        return host_.OpenFile(path);
    }
    std::unique_ptr<platform::OpenedFile> OpenForRewrite(const std::u16string& path) override {
        return host_.OpenForRewrite(path);
    }
    void DeleteFile(const std::u16string& path) override { host_.DeleteFile(path); }
    void RenameFile(const std::u16string& from, const std::u16string& to) override;
    void ReplaceFile(const std::u16string& from, const std::u16string& to) override {
        host_.ReplaceFile(from, to);
    }
    std::unique_ptr<platform::OutputFile> CreateOrEmpty(const std::u16string& path) override {
        return host_.CreateOrEmpty(path);
    }
    std::unique_ptr<platform::DirectorySync> OpenDirectorySync(const std::u16string& dir) override {
        return host_.OpenDirectorySync(dir);
    }
    std::unique_ptr<platform::OutputDirectory> OpenOutputDirectory(
        const std::u16string& dir) override;
    std::vector<std::u16string> Drives() override { return host_.Drives(); }
    std::u16string CurrentDrive() override { return host_.CurrentDrive(); }
    void SetCurrentDrive(const std::u16string& drive) override { host_.SetCurrentDrive(drive); }
    std::u16string CurrentDirectory(const std::u16string& drive) override {
        return host_.CurrentDirectory(drive);
    }
    void SetCurrentDirectory(const std::u16string& path) override {
        host_.SetCurrentDirectory(path);
    }
    std::vector<std::u16string> Subdirectories(const std::u16string& path) override {
        return host_.Subdirectories(path);
    }
    std::string ToHost(const std::u16string& path) override { return host_.ToHost(path); }
    std::u16string FromHost(const std::string& hostPath) override {
        return host_.FromHost(hostPath);
    }

  private:
    platform::FileSystem& host_;
    std::vector<std::u16string> headerFiles_;
    std::set<std::u16string> planned_;
};

// The name of the temporary file of the header extraction.
inline constexpr std::u16string_view kHeaderTempName = u"wp_hed.tmp";

}  // namespace cli
