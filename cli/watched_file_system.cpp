// SPDX-License-Identifier: MIT
#include "cli/watched_file_system.h"

#include <memory>
#include <utility>

#include "core/text_rules.h"
#include "platform/output_directory.h"

namespace cli {

namespace {

// Wraps a host file system and gathers the targets of certain renames in one list. RenameFile adds
// a target when the source's last path component is the temporary name in any ASCII case; files
// created through an opened output directory add theirs whatever their name. The wrappers share
// the list by reference, so the WatchedFileSystem must outlive them. TakeHeaderFiles hands the
// list over and starts a new one.
bool IsHeaderTemp(const std::u16string& path) {
    const std::size_t slash = path.rfind(u'\\');
    const std::u16string_view name =
        std::u16string_view(path).substr(slash == std::u16string::npos ? 0 : slash + 1);
    return core::AsciiLower(name) == kHeaderTempName;
}

// The host's new files, whose renames are noted as header files made.
class WatchedNewFile : public platform::NewFile {
  public:
    WatchedNewFile(std::unique_ptr<platform::NewFile> host, std::vector<std::u16string>& renamed)
        : host_(std::move(host)), renamed_(renamed) {}
    platform::OutputFile& Output() override { return host_->Output(); }
    void RenameTo(const std::u16string& target) override {
        host_->RenameTo(target);
        // Noted only once the host's rename has returned; one that throws leaves no entry.
        renamed_.push_back(target);
    }

  private:
    std::unique_ptr<platform::NewFile> host_;
    std::vector<std::u16string>& renamed_;
};

class WatchedOutputDirectory : public platform::OutputDirectory {
  public:
    WatchedOutputDirectory(std::unique_ptr<platform::OutputDirectory> host,
                           std::vector<std::u16string>& renamed)
        : host_(std::move(host)), renamed_(renamed) {}
    bool IsPlainFile(const std::u16string& path) override { return host_->IsPlainFile(path); }
    std::unique_ptr<platform::NewFile> CreateNew(const std::u16string& name) override {
        return std::make_unique<WatchedNewFile>(host_->CreateNew(name), renamed_);
    }
    void Sync() override { host_->Sync(); }

  private:
    std::unique_ptr<platform::OutputDirectory> host_;
    std::vector<std::u16string>& renamed_;
};

}  // namespace

std::unique_ptr<platform::OutputDirectory> WatchedFileSystem::OpenOutputDirectory(
    const std::u16string& dir) {
    return std::make_unique<WatchedOutputDirectory>(host_.OpenOutputDirectory(dir), headerFiles_);
}

std::vector<std::u16string> WatchedFileSystem::TakeHeaderFiles() {
    std::vector<std::u16string> taken = std::move(headerFiles_);
    // A moved-from vector has no specified content, so it is cleared to keep these names out of
    // the next call's result.
    headerFiles_.clear();
    return taken;
}

bool WatchedFileSystem::IsPlainFile(const std::u16string& path) {
    // Planned paths are compared exactly, so a different letter case is left to the host's answer.
    return planned_.count(path) != 0 || host_.IsPlainFile(path);
}

void WatchedFileSystem::RenameFile(const std::u16string& from, const std::u16string& to) {
    host_.RenameFile(from, to);
    // The old name is tested but the new one is stored, again only after the host has succeeded.
    if (IsHeaderTemp(from)) headerFiles_.push_back(to);
}

}  // namespace cli
