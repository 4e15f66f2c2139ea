// SPDX-License-Identifier: MIT
#include "support/faulty_file_system.h"

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <new>
#include <utility>

#include "platform/output_directory.h"
#include "support/call_names.h"
#include "support/scripted_ui.h"

namespace testing_support {

using platform::ErrorNumber;
using platform::PlatformError;

namespace {

// Passes file system calls to the view behind, records them in `calls` and fails those that an
// armed fault picks. Enter is the gate: it appends the entry, counts the matching faults, then
// throws for a call-stage fault or returns the hits of later stages, which WrapOutput and
// WrapInput build into the streams handed back. Opened files, new files, output directories and
// syncs come back wrapped, and their recorded steps lead to the same Enter, so they share one
// record and one set of counters. Those wrappers refer back to the FaultyFileSystem, which must
// outlive them.
std::u16string Folded(const std::u16string& text) {
    std::u16string folded = text;
    for (char16_t& c : folded) {
        // Only A to Z fold, as 'A' (65) to 'a' (97); a letter outside ASCII has to match in its
        // exact case.
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    }
    return folded;
}

// Carries at most one write fault and one finish fault. Once either fires the output stays broken:
// the inner output is gone and later calls throw the same error number.
class FaultyOutput : public platform::OutputFile {
  public:
    FaultyOutput(std::unique_ptr<platform::OutputFile> inner, std::vector<std::string>& calls,
                 std::u16string path, const FaultyFileSystem::Fault* write,
                 const FaultyFileSystem::Fault* finish)
        : inner_(std::move(inner)), calls_(calls), path_(std::move(path)) {
        // The fault is copied because the pointer leads into the caller's list of hits, which ends
        // with the opening call while this output lives on. Null means no fault of that stage.
        if (write != nullptr) write_ = *write, hasWrite_ = true;
        if (finish != nullptr) finish_ = *finish, hasFinish_ = true;
    }

    void Write(const char* data, std::size_t size) override {
        // Has to come before any use of `inner_`, which Break has reset to null.
        if (broken_) throw PlatformError(broken_number_, path_);
        // With a limit of 10 and 8 bytes written, a Write of 2 still passes (10 > 10 is false),
        // while a Write of 5 lets 2 bytes through and breaks. `written_` never passes the limit,
        // so the subtraction below cannot wrap.
        if (hasWrite_ && written_ + size > write_.bytes) {
            const auto through = static_cast<std::size_t>(write_.bytes - written_);
            if (through > 0) inner_->Write(data, through);
            written_ += through;
            Break(write_.number, "Write");
        }
        inner_->Write(data, size);
        written_ += size;
    }

    void Finish() override {
        if (broken_) throw PlatformError(broken_number_, path_);
        // Fires before the inner Finish, so the inner output is closed unfinished and no "Finish:"
        // entry appears.
        if (hasFinish_) Break(finish_.number, "Finish");
        inner_->Finish();
        // Recorded only after the inner Finish has returned; if that throws on its own, the record
        // shows no finish.
        calls_.push_back("Finish:" + Utf8(path_));
    }

    void FinishUnsynced() override {
        if (broken_) throw PlatformError(broken_number_, path_);
        // The same finish fault serves both ways of finishing; only the stage named in the
        // "Failed:" entry differs.
        if (hasFinish_) Break(finish_.number, "FinishUnsynced");
        inner_->FinishUnsynced();
        calls_.push_back("FinishUnsynced:" + Utf8(path_));
    }

  private:
    // Sets the broken state and writes the entry before it throws, so a caller that catches the
    // error and tries again meets the checks at the top of Write and Finish.
    [[noreturn]] void Break(ErrorNumber number, const char* stage) {
        broken_ = true;
        broken_number_ = number;
        calls_.push_back(std::string("Failed:") + stage + ":" + Utf8(path_));
        inner_.reset();  // closed without the guarantee of Finish
        // Memory runs out as an allocation fails, not as an error of the file system.
        if (number == ErrorNumber::OutOfMemory) throw std::bad_alloc();
        throw PlatformError(number, path_);
    }

    std::unique_ptr<platform::OutputFile> inner_;
    std::vector<std::string>& calls_;
    std::u16string path_;
    FaultyFileSystem::Fault write_, finish_;
    bool hasWrite_ = false, hasFinish_ = false;
    bool broken_ = false;
    // Read only once `broken_` is set, and by then Break has replaced this initial value.
    ErrorNumber broken_number_ = ErrorNumber::DeviceIo;
    // Counts over all Writes of this output, so the limit holds for the whole stream and not for a
    // single Write.
    std::uint64_t written_ = 0;
};

// Its Sync() goes through the file system's own recording and faults, as the call "SyncDirectory".
class FaultySync : public platform::DirectorySync {
  public:
    FaultySync(std::unique_ptr<platform::DirectorySync> inner, std::function<void()> enter)
        : inner_(std::move(inner)), enter_(std::move(enter)) {}

    void Sync() override {
        // Runs first, so that an injected failure throws before the inner sync is reached.
        enter_();
        inner_->Sync();
    }

  private:
    std::unique_ptr<platform::DirectorySync> inner_;
    std::function<void()> enter_;
};

// An output that is another one, owned elsewhere (a new file's own output).
class BorrowedOutput : public platform::OutputFile {
  public:
    explicit BorrowedOutput(platform::OutputFile& inner) : inner_(inner) {}
    void Write(const char* data, std::size_t size) override { inner_.Write(data, size); }
    void Finish() override { inner_.Finish(); }
    void FinishUnsynced() override { inner_.FinishUnsynced(); }

  private:
    // When Break resets the output it holds, only this wrapper is destroyed; the output referred
    // to stays with its new file.
    platform::OutputFile& inner_;
};

using EnterHook =
    std::function<void(FaultyFileSystem::Op, const std::u16string&, const std::u16string&)>;

// Hands out the wrapped output in place of the inner file's own and sends the rename through the
// record and the faults.
class FaultyNewFile : public platform::NewFile {
  public:
    FaultyNewFile(std::unique_ptr<platform::NewFile> inner, std::u16string path,
                  std::unique_ptr<platform::OutputFile> output, EnterHook enter)
        : inner_(std::move(inner)),
          path_(std::move(path)),
          output_(std::move(output)),
          enter_(std::move(enter)) {}

    platform::OutputFile& Output() override { return *output_; }
    void RenameTo(const std::u16string& target) override {
        enter_(FaultyFileSystem::Op::RenameFile, path_, target);
        inner_->RenameTo(target);
    }

  private:
    // Declared before `output_` and so destroyed after it: `output_` borrows the output of this
    // file and must not outlast it.
    std::unique_ptr<platform::NewFile> inner_;
    std::u16string path_;
    std::unique_ptr<platform::OutputFile> output_;
    EnterHook enter_;
};

using CreateHook = std::function<std::unique_ptr<platform::NewFile>(
    const std::u16string& path, const std::function<std::unique_ptr<platform::NewFile>()>&)>;

// Works through two hooks made in OpenOutputDirectory, whose lambdas may use the private Enter and
// WrapOutput, so this class needs no friendship.
class FaultyOutputDirectory : public platform::OutputDirectory {
  public:
    FaultyOutputDirectory(std::unique_ptr<platform::OutputDirectory> inner, std::u16string dir,
                          EnterHook enter, CreateHook create)
        : inner_(std::move(inner)),
          dir_(std::move(dir)),
          enter_(std::move(enter)),
          create_(std::move(create)) {}

    bool IsPlainFile(const std::u16string& path) override {
        enter_(FaultyFileSystem::Op::IsPlainFile, path, {});
        return inner_->IsPlainFile(path);
    }
    std::unique_ptr<platform::NewFile> CreateNew(const std::u16string& name) override {
        // `dir_` ends in a backslash, so "c:\out\" and "a.txt" are recorded as
        // "CreateNew:c:\out\a.txt", while the inner directory gets the bare name. Creation is
        // passed as a lambda so that the hook can let a fault throw before any file is made.
        return create_(dir_ + name, [&] { return inner_->CreateNew(name); });
    }
    void Sync() override {
        // The path here has the closing backslash, unlike that of OpenDirectorySync, which is
        // recorded as given; a fault picked by path must be spelt the same way.
        enter_(FaultyFileSystem::Op::SyncDirectory, dir_, {});
        inner_->Sync();
    }

  private:
    std::unique_ptr<platform::OutputDirectory> inner_;
    std::u16string dir_;
    EnterHook enter_;
    CreateHook create_;
};

// Exists only for a Read fault; WrapInput hands back the plain input otherwise.
class FaultyInput : public platform::InputFile {
  public:
    FaultyInput(std::unique_ptr<platform::InputFile> inner, std::vector<std::string>& calls,
                std::u16string path, FaultyFileSystem::Fault fault)
        : inner_(std::move(inner)), calls_(calls), path_(std::move(path)), fault_(fault) {}

    std::size_t Read(char* buffer, std::size_t size) override {
        if (broken_) throw PlatformError(fault_.number, path_);
        // The Read that reaches the limit succeeds and the next one throws. With a limit of 10,
        // Reads of 4 return 4, 4 and 2, and the fourth fails. An input that ends before the limit
        // never triggers the fault.
        if (read_ >= fault_.bytes) {
            broken_ = true;
            calls_.push_back("Failed:Read:" + Utf8(path_));
            throw PlatformError(fault_.number, path_);
        }
        // The minimum is taken in 64 bits and is at most `size`, so the cast loses nothing. The
        // caller may get fewer bytes than it asked for.
        const auto allowed =
            static_cast<std::size_t>(std::min<std::uint64_t>(size, fault_.bytes - read_));
        const std::size_t got = inner_->Read(buffer, allowed);
        // Adds what was really read, not what was allowed, so short reads do not bring the fault
        // forward.
        read_ += got;
        return got;
    }

  private:
    std::unique_ptr<platform::InputFile> inner_;
    std::vector<std::string>& calls_;
    std::u16string path_;
    FaultyFileSystem::Fault fault_;
    bool broken_ = false;
    std::uint64_t read_ = 0;
};

}  // namespace

namespace {

using Op = FaultyFileSystem::Op;

using OpName = CallName<Op>;

// Needs an entry for each Op. The array takes its size from the list, so the compiler does not
// notice a gap; NameIn fails the test when such a call is recorded.
constexpr std::array kOpNames{
    OpName{Op::IsPlainFile, "IsPlainFile"},
    OpName{Op::FindPlainFiles, "FindPlainFiles"},
    OpName{Op::OpenFile, "OpenFile"},
    OpName{Op::FileSize, "FileSize"},
    OpName{Op::CopyFile, "CopyFile"},
    OpName{Op::SyncFile, "SyncFile"},
    OpName{Op::SyncFileSystem, "SyncFileSystem"},
    OpName{Op::DeleteFile, "DeleteFile"},
    OpName{Op::RenameFile, "RenameFile"},
    OpName{Op::ReplaceFile, "ReplaceFile"},
    OpName{Op::OpenRead, "OpenRead"},
    OpName{Op::OpenRewrite, "OpenRewrite"},
    OpName{Op::CreateOrEmpty, "CreateOrEmpty"},
    OpName{Op::OpenDirectorySync, "OpenDirectorySync"},
    OpName{Op::SyncDirectory, "SyncDirectory"},
    OpName{Op::OpenOutputDirectory, "OpenOutputDirectory"},
    OpName{Op::CreateNew, "CreateNew"},
    OpName{Op::Drives, "Drives"},
    OpName{Op::CurrentDrive, "CurrentDrive"},
    OpName{Op::SetCurrentDrive, "SetCurrentDrive"},
    OpName{Op::CurrentDirectory, "CurrentDirectory"},
    OpName{Op::SetCurrentDirectory, "SetCurrentDirectory"},
    OpName{Op::Subdirectories, "Subdirectories"},
    OpName{Op::ToHost, "ToHost"},
    OpName{Op::FromHost, "FromHost"},
};

// The entries of the record that are not calls of an operation.
constexpr std::array<const char*, 3> kOutcomeNames{"Finish", "FinishUnsynced", "Failed"};

// Decides which names Only accepts: those of the operations and the three outcomes.
bool IsRecordedName(const std::string& name) {
    return IsNameIn(kOpNames, name) ||
           std::any_of(kOutcomeNames.begin(), kOutcomeNames.end(),
                       [&](const char* outcome) { return name == outcome; });
}

}  // namespace

std::string FaultyFileSystem::NameOf(Op op) {
    return NameIn(kOpNames, op);
}

void FaultyFileSystem::Add(Fault fault) {
    // The count starts at zero when the fault is added, so `nth` ignores calls made earlier.
    faults_.push_back(Armed{std::move(fault), 0});
}

namespace {

// Leaves `path` empty, which Enter takes as matching any path.
FaultyFileSystem::Fault MakeFault(FaultyFileSystem::Op operation, int nth, ErrorNumber number,
                                  FaultyFileSystem::Stage stage, std::uint64_t bytes) {
    FaultyFileSystem::Fault fault;
    fault.operation = operation;
    fault.nth = nth;
    fault.number = number;
    fault.stage = stage;
    fault.bytes = bytes;
    return fault;
}

}  // namespace

void FaultyFileSystem::FailCall(Op operation, int nth, ErrorNumber number) {
    Add(MakeFault(operation, nth, number, Stage::Call, 0));
}

void FaultyFileSystem::FailCallOn(Op operation, const std::u16string& path, int nth,
                                  ErrorNumber number) {
    Fault fault = MakeFault(operation, nth, number, Stage::Call, 0);
    // Enter compares the path before it counts, so `nth` numbers only the calls that name it.
    fault.path = path;
    Add(fault);
}

void FaultyFileSystem::FailWrite(Op operation, int nth, std::uint64_t bytesThrough,
                                 ErrorNumber number) {
    // A limit of 0 fails the first Write that carries any bytes, with nothing let through.
    Add(MakeFault(operation, nth, number, Stage::Write, bytesThrough));
}

void FaultyFileSystem::FailFinish(Op operation, int nth, ErrorNumber number) {
    Add(MakeFault(operation, nth, number, Stage::Finish, 0));
}

void FaultyFileSystem::FailRead(int nth, std::uint64_t bytesThrough, ErrorNumber number) {
    // The operation is fixed because inputs are wrapped only after OpenRead.
    Add(MakeFault(Op::OpenRead, nth, number, Stage::Read, bytesThrough));
}

std::vector<std::string> FaultyFileSystem::Only(const std::vector<std::string>& names) const {
    for (const std::string& name : names) {
        // An unknown name marks the test as failed but the selection still runs, so the caller
        // gets its list.
        EXPECT_TRUE(IsRecordedName(name)) << "FaultyFileSystem records no \"" << name << "\"";
    }
    std::vector<std::string> selected;
    for (const std::string& call : calls) {
        // "CopyFile:c:\a.txt|c:\a.bak" gives "CopyFile". An entry without a colon, such as
        // "Drives", is taken whole, since `find` then returns npos.
        const std::string name = call.substr(0, call.find(':'));
        if (std::find(names.begin(), names.end(), name) != names.end()) selected.push_back(call);
    }
    return selected;
}

// Includes calls that an injected fault made fail: their entry is written before the fault, and
// the "Failed:" entry goes under its own name.
int FaultyFileSystem::CountOf(Op operation) const {
    return static_cast<int>(Only({NameOf(operation)}).size());
}

std::vector<FaultyFileSystem::Fault> FaultyFileSystem::Enter(Op operation,
                                                             const std::u16string& first,
                                                             const std::u16string& second) {
    std::string entry = NameOf(operation);
    // A call without paths is recorded as the bare name, with no colon.
    if (!first.empty() || !second.empty()) entry += ":" + Utf8(first);
    if (!second.empty()) entry += "|" + Utf8(second);
    calls.push_back(entry);

    std::vector<Fault> hits;
    for (Armed& armed : faults_) {
        if (armed.fault.operation != operation) continue;
        // Skips the fault only if it names a path and neither path of the call equals it.
        if (!armed.fault.path.empty() && Folded(armed.fault.path) != Folded(first) &&
            Folded(armed.fault.path) != Folded(second)) {
            continue;
        }
        ++armed.seen;
        // The comparison is exact, so a fault with `nth` 2 lets the first call by, hits the second
        // and leaves the third alone; 0 hits each matching call.
        if (armed.fault.nth != 0 && armed.seen != armed.fault.nth) continue;
        if (armed.fault.stage == Stage::Call) {
            calls.push_back("Failed:" + entry);
            // The error carries the first path even where the fault matched on the second.
            throw PlatformError(armed.fault.number, first);
        }
        // Faults of later stages do not stop the call; the caller has to pass them to WrapOutput
        // or WrapInput for them to take effect.
        hits.push_back(armed.fault);
    }
    return hits;
}

// Wraps even without hits, because the wrapper is what records the finish. If several hits share a
// stage, the first one added wins.
std::unique_ptr<platform::OutputFile> FaultyFileSystem::WrapOutput(
    std::unique_ptr<platform::OutputFile> inner, const std::vector<Fault>& hits,
    const std::u16string& path) {
    const Fault* write = nullptr;
    const Fault* finish = nullptr;
    for (const Fault& hit : hits) {
        if (hit.stage == Stage::Write && write == nullptr) write = &hit;
        if (hit.stage == Stage::Finish && finish == nullptr) finish = &hit;
    }
    return std::make_unique<FaultyOutput>(std::move(inner), calls, path, write, finish);
}

std::unique_ptr<platform::InputFile> FaultyFileSystem::WrapInput(
    std::unique_ptr<platform::InputFile> inner, const std::vector<Fault>& hits,
    const std::u16string& path) {
    for (const Fault& hit : hits) {
        if (hit.stage == Stage::Read) {
            return std::make_unique<FaultyInput>(std::move(inner), calls, path, hit);
        }
    }
    // No wrapper is needed here, since successful Reads leave no entry.
    return inner;
}

// An opened file of the view behind whose steps go through the record and the faults.
class FaultyOpenedFile : public platform::OpenedFile {
  public:
    FaultyOpenedFile(std::unique_ptr<platform::OpenedFile> inner, FaultyFileSystem& owner)
        : inner_(std::move(inner)), owner_(owner) {}

    const std::u16string& Path() const override { return inner_->Path(); }
    std::uint64_t Size() override {
        owner_.Enter(Op::FileSize, Path());
        return inner_->Size();
    }
    bool IsSameFileAs(const std::u16string& path) override { return inner_->IsSameFileAs(path); }
    std::unique_ptr<platform::InputFile> ReadFromStart() override {
        const std::u16string path = Path();
        const auto hits = owner_.Enter(Op::OpenRead, path);
        return owner_.WrapInput(inner_->ReadFromStart(), hits, path);
    }
    std::unique_ptr<platform::OpenedFile> CopyTo(const std::u16string& to) override {
        owner_.Enter(Op::CopyFile, Path(), to);
        // The copy is wrapped with the same owner, so later steps on it are recorded and can fail
        // too.
        return std::make_unique<FaultyOpenedFile>(inner_->CopyTo(to), owner_);
    }
    std::unique_ptr<platform::OpenedFile> CopyToUnsynced(const std::u16string& to) override {
        // Recorded as CopyFile like the synced copy, so the two share their fault counts and look
        // alike in the record.
        owner_.Enter(Op::CopyFile, Path(), to);
        return std::make_unique<FaultyOpenedFile>(inner_->CopyToUnsynced(to), owner_);
    }
    void Sync() override {
        owner_.Enter(Op::SyncFile, Path());
        inner_->Sync();
    }
    void SyncFileSystem() override {
        owner_.Enter(Op::SyncFileSystem, Path());
        inner_->SyncFileSystem();
    }
    // Passes straight through, as do the two queries below: no Op stands for them, so no fault can
    // pick them.
    std::uint64_t FileSystemId() const override { return inner_->FileSystemId(); }
    bool ClaimedByAnother() const override { return inner_->ClaimedByAnother(); }
    platform::AccessShortfall AccessNotCopied() const override { return inner_->AccessNotCopied(); }
    std::unique_ptr<platform::OutputFile> RewriteInPlace(bool keepTimes) override {
        const std::u16string path = Path();
        const auto hits = owner_.Enter(Op::OpenRewrite, path);
        return owner_.WrapOutput(inner_->RewriteInPlace(keepTimes), hits, path);
    }
    void ReplaceOriginal(platform::OpenedFile& original) override {
        // Shares its Op with the path-based ReplaceFile, so both count towards the same `nth`.
        // `original` is handed on without unwrapping.
        owner_.Enter(Op::ReplaceFile, Path(), original.Path());
        inner_->ReplaceOriginal(original);
    }
    void Delete() override {
        owner_.Enter(Op::DeleteFile, Path());
        inner_->Delete();
    }

  private:
    std::unique_ptr<platform::OpenedFile> inner_;
    FaultyFileSystem& owner_;
};

std::unique_ptr<platform::OpenedFile> FaultyFileSystem::OpenFile(const std::u16string& path) {
    Enter(Op::OpenFile, path);
    // If the inner call throws, the entry stays without a "Failed:" one, which marks injected
    // failures only.
    return std::make_unique<FaultyOpenedFile>(inner_.OpenFile(path), *this);
}

bool FaultyFileSystem::IsPlainFile(const std::u16string& path) {
    Enter(Op::IsPlainFile, path);
    return inner_.IsPlainFile(path);
}

std::vector<std::u16string> FaultyFileSystem::FindPlainFiles(const std::u16string& pattern) {
    Enter(Op::FindPlainFiles, pattern);
    return inner_.FindPlainFiles(pattern);
}

void FaultyFileSystem::DeleteFile(const std::u16string& path) {
    Enter(Op::DeleteFile, path);
    inner_.DeleteFile(path);
}

void FaultyFileSystem::RenameFile(const std::u16string& from, const std::u16string& to) {
    Enter(Op::RenameFile, from, to);
    inner_.RenameFile(from, to);
}

void FaultyFileSystem::ReplaceFile(const std::u16string& from, const std::u16string& to) {
    Enter(Op::ReplaceFile, from, to);
    inner_.ReplaceFile(from, to);
}

std::unique_ptr<platform::OutputFile> FaultyFileSystem::CreateOrEmpty(const std::u16string& path) {
    const std::vector<Fault> hits = Enter(Op::CreateOrEmpty, path);
    // Write and finish faults act on the output, so by then the file has already been created or
    // emptied.
    return WrapOutput(inner_.CreateOrEmpty(path), hits, path);
}

std::unique_ptr<platform::DirectorySync> FaultyFileSystem::OpenDirectorySync(
    const std::u16string& dir) {
    Enter(Op::OpenDirectorySync, dir);
    // The lambda copies `dir`, because the returned sync is used after this call and its parameter
    // have ended.
    return std::make_unique<FaultySync>(inner_.OpenDirectorySync(dir),
                                        [this, dir] { Enter(Op::SyncDirectory, dir); });
}

std::unique_ptr<platform::OutputDirectory> FaultyFileSystem::OpenOutputDirectory(
    const std::u16string& dir) {
    Enter(Op::OpenOutputDirectory, dir);
    std::u16string shown = dir;
    // "c:\out" becomes "c:\out\" and "c:\" stays as it is. This form serves the record only; the
    // inner view opens `dir` as given.
    if (shown.empty() || shown.back() != u'\\') shown += u'\\';
    // Drops the hits that Enter returns, as the calls using this hook open no stream for a later
    // stage to act on.
    const EnterHook enter = [this](Op op, const std::u16string& a, const std::u16string& b) {
        Enter(op, a, b);
    };
    const CreateHook create = [this, enter](
                                  const std::u16string& path,
                                  const std::function<std::unique_ptr<platform::NewFile>()>& make) {
        // Entered before `make`, so a call fault leaves no new file behind.
        const std::vector<Fault> hits = Enter(Op::CreateNew, path);
        std::unique_ptr<platform::NewFile> made = make();
        // Built while `made` still holds the file. Moving the pointer afterwards leaves the file
        // object in place, so the borrowed reference stays valid.
        std::unique_ptr<platform::OutputFile> output =
            WrapOutput(std::make_unique<BorrowedOutput>(made->Output()), hits, path);
        return std::make_unique<FaultyNewFile>(std::move(made), path, std::move(output), enter);
    };
    return std::make_unique<FaultyOutputDirectory>(inner_.OpenOutputDirectory(dir),
                                                   std::move(shown), enter, create);
}

std::vector<std::u16string> FaultyFileSystem::Drives() {
    // With an empty path the entry is just "Drives", and a fault that names a path cannot match
    // it.
    Enter(Op::Drives, {});
    return inner_.Drives();
}

std::u16string FaultyFileSystem::CurrentDrive() {
    Enter(Op::CurrentDrive, {});
    return inner_.CurrentDrive();
}

void FaultyFileSystem::SetCurrentDrive(const std::u16string& drive) {
    Enter(Op::SetCurrentDrive, drive);
    inner_.SetCurrentDrive(drive);
}

std::u16string FaultyFileSystem::CurrentDirectory(const std::u16string& drive) {
    Enter(Op::CurrentDirectory, drive);
    return inner_.CurrentDirectory(drive);
}

void FaultyFileSystem::SetCurrentDirectory(const std::u16string& path) {
    Enter(Op::SetCurrentDirectory, path);
    inner_.SetCurrentDirectory(path);
}

std::vector<std::u16string> FaultyFileSystem::Subdirectories(const std::u16string& path) {
    Enter(Op::Subdirectories, path);
    return inner_.Subdirectories(path);
}

std::string FaultyFileSystem::ToHost(const std::u16string& path) {
    Enter(Op::ToHost, path);
    return inner_.ToHost(path);
}

std::u16string FaultyFileSystem::FromHost(const std::string& hostPath) {
    // The record and the path comparison work on UTF-16 text, so the host name is converted for
    // them, while the inner view gets the original string.
    Enter(Op::FromHost, platform::HostNameToText(hostPath));
    return inner_.FromHost(hostPath);
}

}  // namespace testing_support
