// SPDX-License-Identifier: MIT
#include "platform/named_output_directory.h"

#include <utility>

namespace platform {

namespace {

// Makes files in a directory through the view's operations on full paths. CreateNew joins
// directory and name, deletes a plain file already there, and returns an object that owns the
// output and remembers the path. RenameTo uses that path as its source, so the output must be
// written and closed first. Both classes refer to the view, which must outlive them.
class NamedNewFile : public NewFile {
  public:
    NamedNewFile(FileSystem& fs, std::u16string path, std::unique_ptr<OutputFile> output)
        : fs_(fs), path_(std::move(path)), output_(std::move(output)) {}

    OutputFile& Output() override { return *output_; }
    void RenameTo(const std::u16string& target) override { fs_.RenameFile(path_, target); }

  private:
    FileSystem& fs_;
    std::u16string path_;
    std::unique_ptr<OutputFile> output_;
};

class NamedOutputDirectory : public OutputDirectory {
  public:
    NamedOutputDirectory(FileSystem& fs, std::u16string dir, std::unique_ptr<OutputDirectory> lock)
        : fs_(fs),
          dir_(std::move(dir)),
          lock_(std::move(lock)),
          sync_(fs.OpenDirectorySync(dir_)) {}

    bool IsPlainFile(const std::u16string& path) override { return fs_.IsPlainFile(path); }

    std::unique_ptr<NewFile> CreateNew(const std::u16string& name) override {
        const std::u16string path = dir_ + name;
        if (fs_.IsPlainFile(path)) {
            try {
                fs_.DeleteFile(path);
            } catch (const PlatformError& error) {
                throw OldEntryStays(error.number(), std::u16string(kOldEntryStays), path);
            }
        }
        return std::make_unique<NamedNewFile>(fs_, path, fs_.CreateOrEmpty(path));
    }

    void Sync() override { sync_->Sync(); }

  private:
    FileSystem& fs_;
    // Must stay declared before sync_, whose initializer reads this member after the constructor's
    // parameter was moved from.
    std::u16string dir_;
    std::unique_ptr<OutputDirectory> lock_;
    std::unique_ptr<DirectorySync> sync_;
};

}  // namespace

std::unique_ptr<OutputDirectory> OpenNamedOutputDirectory(FileSystem& fs, const std::u16string& dir,
                                                          std::unique_ptr<OutputDirectory> lock) {
    std::u16string shown = dir;
    if (shown.empty() || shown.back() != u'\\') shown += u'\\';
    return std::make_unique<NamedOutputDirectory>(fs, std::move(shown), std::move(lock));
}

}  // namespace platform
