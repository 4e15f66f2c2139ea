// SPDX-License-Identifier: MIT
#include "support/by_name_file_system.h"

#include <utility>

#include "platform/ascii_case.h"

namespace testing_support {

namespace {

// Lets a view that knows files only by name serve the interface of opened files. OpenFile hands
// out an object that holds a path and a reference to the view, and its reads, copies, rewrites and
// deletes go back to the view under that path. The view must therefore outlive its opened files.
// The free functions go the other way: they open a file in any view and take one step through it.
class ByNameOpenedFile : public platform::OpenedFile {
  public:
    ByNameOpenedFile(ByNameFileSystem& fs, std::u16string path) : fs_(fs), path_(std::move(path)) {}

    const std::u16string& Path() const override { return path_; }
    std::uint64_t Size() override { return fs_.FileSize(path_); }
    // Such a view matches names ignoring letter case, so that is all identity means to it.
    bool IsSameFileAs(const std::u16string& path) override {
        return platform::FoldAscii(path) == platform::FoldAscii(path_);
    }
    std::unique_ptr<platform::InputFile> ReadFromStart() override { return fs_.OpenRead(path_); }
    std::unique_ptr<platform::OpenedFile> CopyTo(const std::u16string& to) override {
        fs_.CopyFile(path_, to);
        return std::make_unique<ByNameOpenedFile>(fs_, to);
    }
    // Such a view keeps no access rules to copy.
    platform::AccessShortfall AccessNotCopied() const override { return {}; }
    std::unique_ptr<platform::OutputFile> RewriteInPlace(bool) override {
        return fs_.OpenRewrite(path_);
    }
    void ReplaceOriginal(platform::OpenedFile& original) override {
        fs_.ReplaceFile(path_, original.Path());
        // The content now stands under the original's name, so later steps must look it up there.
        path_ = original.Path();
    }
    void Delete() override { fs_.DeleteFile(path_); }
    // Such a view's copies and rewrites are as durable as its by-name operations make them.
    void Sync() override {}
    void SyncFileSystem() override {}
    // One constant, so files of such views all count as being on the same file system.
    std::uint64_t FileSystemId() const override { return 0; }

  private:
    ByNameFileSystem& fs_;
    std::u16string path_;
};

}  // namespace

std::unique_ptr<platform::OpenedFile> ByNameFileSystem::OpenFile(const std::u16string& path) {
    return std::make_unique<ByNameOpenedFile>(*this, path);
}

std::uint64_t FileSize(platform::FileSystem& fs, const std::u16string& path) {
    return fs.OpenFile(path)->Size();
}

void CopyFile(platform::FileSystem& fs, const std::u16string& from, const std::u16string& to) {
    fs.OpenFile(from)->CopyTo(to);
}

std::unique_ptr<platform::InputFile> OpenRead(platform::FileSystem& fs,
                                              const std::u16string& path) {
    // The opened file is destroyed when this statement ends, so the reader it returns must work
    // without it.
    return fs.OpenFile(path)->ReadFromStart();
}

std::unique_ptr<platform::OutputFile> OpenRewrite(platform::FileSystem& fs,
                                                  const std::u16string& path) {
    return fs.OpenFile(path)->RewriteInPlace();
}

}  // namespace testing_support
