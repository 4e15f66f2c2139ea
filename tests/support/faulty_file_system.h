// SPDX-License-Identifier: MIT
#pragma once
// A FileSystem that passes every call to another one and fails the calls a test picks, to prove
// that the core keeps every byte of the user's data whatever fails. It also records the calls in
// order.
//
// Its opened files are those of the view behind (over the host: real descriptors), wrapped so that
// each step is recorded and can fail under the name of what it does: CopyTo is CopyFile,
// ReadFromStart OpenRead, RewriteInPlace OpenRewrite, Size FileSize, ReplaceOriginal ReplaceFile
// (its paths the file's and the original's), Delete DeleteFile. IsSameFileAs goes through as it
// is.
//
//   FaultyFileSystem faulty(drives.Fs());
//   using Op = FaultyFileSystem::Op;
//   faulty.FailCall(Op::CopyFile, 1, ErrorNumber::DiskFull);       // the first copy throws
//   faulty.FailWrite(Op::OpenRewrite, 1, 10);                      // its output takes 10 bytes
//   faulty.FailCallOn(Op::DeleteFile, u"c:\\a.bak", 0);             // every delete of that file
//
// A failing call throws before it reaches the file system behind, so nothing of it happens. A
// failing output writes the bytes it lets through and from then on fails every Write and Finish;
// it is closed without Finish (an OutOfMemory fault there throws std::bad_alloc). A failing input
// returns the bytes it lets through, then throws. The Sync() of an OpenDirectorySync is the call
// SyncDirectory (FailCall(Op::SyncDirectory) makes it throw). An OpenOutputDirectory is the one of
// the view behind, with its calls recorded and failed as the view's: IsPlainFile, CreateNew (whose
// output can fail as any), RenameFile (the new file's RenameTo, recorded as the rename of its path)
// and SyncDirectory. Operations are named by Op, so that a misspelt one cannot arm nothing and let
// a test of a failure pass without the failure.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/file_system.h"

namespace testing_support {

class FaultyFileSystem : public platform::FileSystem {
  public:
    // The calls a fault can hit: the methods of FileSystem, the steps of an opened file (see
    // above) and the Sync of a DirectorySync.
    enum class Op {
        IsPlainFile,
        FindPlainFiles,
        OpenFile,
        FileSize,
        CopyFile,
        SyncFile,
        SyncFileSystem,
        DeleteFile,
        RenameFile,
        ReplaceFile,
        OpenRead,
        OpenRewrite,
        CreateOrEmpty,
        OpenDirectorySync,
        SyncDirectory,
        OpenOutputDirectory,
        CreateNew,
        Drives,
        CurrentDrive,
        SetCurrentDrive,
        CurrentDirectory,
        SetCurrentDirectory,
        Subdirectories,
        ToHost,
        FromHost,
    };
    // The name the record gives the call ("CopyFile").
    static std::string NameOf(Op op);

    enum class Stage {
        Call,    // the call itself throws
        Write,   // a Write of the opened output, once `bytes` bytes have got through
        Finish,  // the Finish (or FinishUnsynced) of the opened output
        Read,    // a Read of the opened input, once `bytes` bytes have got through
    };
    struct Fault {
        Op operation = Op::IsPlainFile;
        int nth = 1;          // which of the matching calls fails (1 = the first); 0 = all
        std::u16string path;  // only calls with this path, either of two (letter case ignored)
        platform::ErrorNumber number = platform::ErrorNumber::DeviceIo;
        Stage stage = Stage::Call;
        std::uint64_t bytes = 0;
    };

    explicit FaultyFileSystem(platform::FileSystem& inner) : inner_(inner) {}

    void Add(Fault fault);
    void FailCall(Op operation, int nth = 1,
                  platform::ErrorNumber number = platform::ErrorNumber::DeviceIo);
    // Only the calls that name `path` (either path of CopyFile, RenameFile, ReplaceFile; letter
    // case ignored) count.
    void FailCallOn(Op operation, const std::u16string& path, int nth = 1,
                    platform::ErrorNumber number = platform::ErrorNumber::DeviceIo);
    // For OpenRewrite and CreateOrEmpty.
    void FailWrite(Op operation, int nth, std::uint64_t bytesThrough,
                   platform::ErrorNumber number = platform::ErrorNumber::DiskFull);
    void FailFinish(Op operation, int nth = 1,
                    platform::ErrorNumber number = platform::ErrorNumber::DiskFull);
    // For OpenRead (the ReadFromStart of an opened file).
    void FailRead(int nth, std::uint64_t bytesThrough,
                  platform::ErrorNumber number = platform::ErrorNumber::DeviceIo);
    void ClearFaults() { faults_.clear(); }

    // One entry per call, in order: the name, ":" and the paths joined by "|" (UTF-8), e.g.
    // "CopyFile:c:\a.txt|c:\a.bak". The outputs add "Finish:<path>" or "FinishUnsynced:<path>"
    // when they are finished, the syncs "SyncDirectory:<dir>" when they sync, and
    // every injected failure adds "Failed:<entry>" right after the entry it hit (for Write and
    // Read faults "Failed:Write:<path>" / "Failed:Read:<path>").
    std::vector<std::string> calls;
    // The recorded entries whose name (the text before ":") is one of `names`: names of Op, or
    // "Finish", "FinishUnsynced", "Failed". Any other name fails the test.
    std::vector<std::string> Only(const std::vector<std::string>& names) const;
    int CountOf(Op operation) const;

    bool IsPlainFile(const std::u16string& path) override;
    std::vector<std::u16string> FindPlainFiles(const std::u16string& pattern) override;
    std::unique_ptr<platform::OpenedFile> OpenFile(const std::u16string& path) override;
    void DeleteFile(const std::u16string& path) override;
    void RenameFile(const std::u16string& from, const std::u16string& to) override;
    void ReplaceFile(const std::u16string& from, const std::u16string& to) override;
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
    friend class FaultyOpenedFile;

    struct Armed {
        Fault fault;
        int seen = 0;
    };
    // Records the call and returns the fault of any stage that hits this call (the call stage
    // throws here at once).
    std::vector<Fault> Enter(Op operation, const std::u16string& first,
                             const std::u16string& second = {});
    std::unique_ptr<platform::OutputFile> WrapOutput(std::unique_ptr<platform::OutputFile> inner,
                                                     const std::vector<Fault>& hits,
                                                     const std::u16string& path);
    std::unique_ptr<platform::InputFile> WrapInput(std::unique_ptr<platform::InputFile> inner,
                                                   const std::vector<Fault>& hits,
                                                   const std::u16string& path);

    platform::FileSystem& inner_;
    std::vector<Armed> faults_;
};

}  // namespace testing_support
