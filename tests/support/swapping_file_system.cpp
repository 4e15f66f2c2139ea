// SPDX-License-Identifier: MIT
#include "support/swapping_file_system.h"

#include <utility>

namespace testing_support {

namespace {

// Wraps the files SwappingFileSystem opens so that the test's callback runs just before a step is
// forwarded. HookedFile asks its owner for the callback at each such step, and wraps copies as
// well, so their steps call back too. RewriteInPlace takes the one-time settings from the owner
// and hands them to a HookedOutput, which acts on them at the first Write and at Finish. The files
// hold a reference to the file system, which must outlive them.
class HookedOutput : public platform::OutputFile {
  public:
    HookedOutput(std::unique_ptr<platform::OutputFile> inner, bool failFinish,
                 std::function<void()> onFirstWrite, std::u16string path)
        : inner_(std::move(inner)),
          failFinish_(failFinish),
          onFirstWrite_(std::move(onFirstWrite)),
          path_(std::move(path)) {}

    void Write(const char* data, std::size_t size) override {
        // The member is emptied before the hook runs, so a hook that throws isn't run again by a
        // later Write.
        if (onFirstWrite_) std::exchange(onFirstWrite_, nullptr)();
        inner_->Write(data, size);
    }
    void Finish() override {
        // The inner Finish is skipped, but what was written has already gone to the inner output.
        if (failFinish_) throw platform::PlatformError(platform::ErrorNumber::DiskFull, path_);
        inner_->Finish();
    }

  private:
    std::unique_ptr<platform::OutputFile> inner_;
    bool failFinish_;
    std::function<void()> onFirstWrite_;
    std::u16string path_;
};

class HookedFile : public platform::OpenedFile {
  public:
    HookedFile(std::unique_ptr<platform::OpenedFile> inner, SwappingFileSystem& owner)
        : inner_(std::move(inner)), owner_(owner) {}

    const std::u16string& Path() const override { return inner_->Path(); }
    std::uint64_t Size() override { return inner_->Size(); }
    bool IsSameFileAs(const std::u16string& path) override { return inner_->IsSameFileAs(path); }
    std::unique_ptr<platform::InputFile> ReadFromStart() override {
        Before("ReadFromStart");
        return inner_->ReadFromStart();
    }
    std::unique_ptr<platform::OpenedFile> CopyTo(const std::u16string& to) override {
        Before("CopyTo");
        return std::make_unique<HookedFile>(inner_->CopyTo(to), owner_);
    }
    std::unique_ptr<platform::OpenedFile> CopyToUnsynced(const std::u16string& to) override {
        // Reported under the same name as the synced copy, so a test's callback catches both kinds
        // with one comparison.
        Before("CopyTo");
        return std::make_unique<HookedFile>(inner_->CopyToUnsynced(to), owner_);
    }
    void Sync() override { inner_->Sync(); }
    void SyncFileSystem() override { inner_->SyncFileSystem(); }
    std::uint64_t FileSystemId() const override { return inner_->FileSystemId(); }
    bool ClaimedByAnother() const override { return inner_->ClaimedByAnother(); }
    platform::AccessShortfall AccessNotCopied() const override { return inner_->AccessNotCopied(); }
    std::unique_ptr<platform::OutputFile> RewriteInPlace(bool keepTimes) override {
        Before("RewriteInPlace");
        auto output = inner_->RewriteInPlace(keepTimes);
        // Counted when the rewrite starts, not at Finish: with failFinishes at 1, the first output
        // fails and the second finishes normally. If the inner RewriteInPlace throws, neither
        // setting is used up.
        const bool fail = owner_.failFinishes > 0;
        if (fail) --owner_.failFinishes;
        return std::make_unique<HookedOutput>(std::move(output), fail,
                                              std::exchange(owner_.onFirstWrite, nullptr), Path());
    }
    void ReplaceOriginal(platform::OpenedFile& original) override {
        Before("ReplaceOriginal");
        inner_->ReplaceOriginal(original);
    }
    void Delete() override {
        Before("Delete");
        inner_->Delete();
    }

  private:
    void Before(const std::string& step) {
        // The callback is optional, and calling an empty std::function would throw.
        if (owner_.before) owner_.before(step, inner_->Path());
    }

    std::unique_ptr<platform::OpenedFile> inner_;
    SwappingFileSystem& owner_;
};

}  // namespace

std::unique_ptr<platform::OpenedFile> SwappingFileSystem::OpenFile(const std::u16string& path) {
    return std::make_unique<HookedFile>(FaultyFileSystem::OpenFile(path), *this);
}

}  // namespace testing_support
