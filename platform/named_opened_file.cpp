// SPDX-License-Identifier: MIT
// The OpenedFile of a view that has no descriptors to hold: every step goes through the view's
// operations by name. Views over memory or over another view (test doubles) use it; the host view
// has its own, which holds the file open.
#include <memory>
#include <utility>

#include "platform/ascii_case.h"
#include "platform/errors.h"
#include "platform/file_system.h"

namespace platform {

namespace {

class NamedOpenedFile : public OpenedFile {
  public:
    NamedOpenedFile(FileSystem& fs, std::u16string path) : fs_(fs), path_(std::move(path)) {}

    const std::u16string& Path() const override { return path_; }
    std::uint64_t Size() override { return fs_.FileSize(path_); }
    // Such a view matches names ignoring letter case, so that is all identity means to it.
    bool IsSameFileAs(const std::u16string& path) override {
        return FoldAscii(path) == FoldAscii(path_);
    }
    std::unique_ptr<InputFile> ReadFromStart() override { return fs_.OpenRead(path_); }
    std::unique_ptr<OpenedFile> CopyTo(const std::u16string& to) override {
        fs_.CopyFile(path_, to);
        return std::make_unique<NamedOpenedFile>(fs_, to);
    }
    // Such a view keeps no access rules to copy.
    AccessShortfall AccessNotCopied() const override { return {}; }
    std::unique_ptr<OutputFile> RewriteInPlace(bool) override { return fs_.OpenRewrite(path_); }
    void ReplaceOriginal(OpenedFile& original) override {
        fs_.ReplaceFile(path_, original.Path());
        path_ = original.Path();
    }
    void Delete() override { fs_.DeleteFile(path_); }

  private:
    FileSystem& fs_;
    std::u16string path_;
};

}  // namespace

// The file is looked up by the first step that uses it, as each operation of the view looks up
// its names.
std::unique_ptr<OpenedFile> FileSystem::OpenFile(const std::u16string& path) {
    return std::make_unique<NamedOpenedFile>(*this, path);
}

}  // namespace platform
