// SPDX-License-Identifier: MIT
#include "memory_file_system.h"

#include <algorithm>
#include <cstring>

#include "platform/errors.h"
#include "platform/named_output_directory.h"

namespace fuzzing {

namespace {

using platform::ErrorNumber;
using platform::PlatformError;

// Keeps a file system in memory: files maps a lower-cased path to its bytes, and directories holds
// paths that a new file may not take. Path operations first go through Key, which checks and
// records the path and calls the onPath hook, and then through Existing where the file must be
// there. Whoever fills files or directories directly must use lower-case keys, because lookups
// fold only A to Z and compare exactly.
std::u16string Lower(const std::u16string& text) {
    std::u16string out(text);
    for (char16_t& c : out) {
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    }
    return out;
}

class MemoryInput : public platform::InputFile {
  public:
    // The reader owns its bytes, so a later rewrite or delete of the file does not change what it
    // reads.
    explicit MemoryInput(std::string bytes) : bytes_(std::move(bytes)) {}
    std::size_t Read(char* buffer, std::size_t size) override {
        // With 10 bytes held and 8 read, a request for 4 gives 2 and the next gives 0, which marks
        // the end.
        const std::size_t n = std::min(size, bytes_.size() - pos_);
        if (n > 0) std::memcpy(buffer, bytes_.data() + pos_, n);
        pos_ += n;
        return n;
    }

  private:
    std::string bytes_;
    std::size_t pos_ = 0;
};

// Writes straight into the file's entry, as a real file fills while it is written.
class MemoryOutput : public platform::OutputFile {
  public:
    // The file system is held by reference and must outlive the writer.
    MemoryOutput(MemoryFileSystem& fs, std::u16string key) : fs_(fs), key_(std::move(key)) {}
    void Write(const char* data, std::size_t size) override {
        // Looked up on each write, since the entry may have been deleted or renamed after opening
        // and a kept reference would dangle.
        auto it = fs_.files.find(key_);
        if (it == fs_.files.end()) throw PlatformError(ErrorNumber::DeviceIo, key_);
        it->second.append(data, size);
    }
    void Finish() override {}

  private:
    MemoryFileSystem& fs_;
    std::u16string key_;
};

}  // namespace

std::u16string MemoryFileSystem::Key(const std::u16string& path) {
    // As the host view does, a path with a control character names nothing.
    for (const char16_t c : path) {
        if (c < 0x20) throw PlatformError(ErrorNumber::BadFileName, path);
    }
    // Recorded after the check, so a refused path reaches neither touched nor the hook; both get
    // the caller's spelling, not the folded one.
    touched.push_back(path);
    if (onPath) onPath(path);
    return Lower(path);
}

// The reference points into files and ends with the entry; path serves only the error.
std::string& MemoryFileSystem::Existing(const std::u16string& key, const std::u16string& path) {
    auto it = files.find(key);
    if (it == files.end()) throw PlatformError(ErrorNumber::FileNotFound, path);
    return it->second;
}

bool MemoryFileSystem::IsPlainFile(const std::u16string& path) {
    return files.count(Key(path)) != 0;
}

std::vector<std::u16string> MemoryFileSystem::FindPlainFiles(const std::u16string& pattern) {
    // Called for its check and record; the answer is whatever patternAnswer holds, whatever the
    // pattern.
    Key(pattern);
    return patternAnswer;
}

std::uint64_t MemoryFileSystem::FileSize(const std::u16string& path) {
    return Existing(Key(path), path).size();
}

void MemoryFileSystem::CopyFile(const std::u16string& from, const std::u16string& to) {
    // The source is looked up before the target, so a missing source is reported even if the
    // target is taken.
    const std::string bytes = Existing(Key(from), from);
    const std::u16string target = Key(to);
    if (files.count(target) != 0 || directories.count(target) != 0) {
        throw PlatformError(ErrorNumber::FileExists, to);
    }
    files[target] = bytes;
}

void MemoryFileSystem::DeleteFile(const std::u16string& path) {
    const std::u16string key = Key(path);
    Existing(key, path);
    files.erase(key);
}

void MemoryFileSystem::RenameFile(const std::u16string& from, const std::u16string& to) {
    const std::u16string source = Key(from);
    std::string bytes = Existing(source, from);
    const std::u16string target = Key(to);
    // Both checks come before the erase, so a refused rename changes no file. A new name that
    // differs only in ASCII case has the same key and is refused too.
    if (files.count(target) != 0 || directories.count(target) != 0) {
        throw PlatformError(ErrorNumber::FileExists, to);
    }
    files.erase(source);
    files[target] = std::move(bytes);
}

void MemoryFileSystem::ReplaceFile(const std::u16string& from, const std::u16string& to) {
    const std::u16string source = Key(from);
    std::string bytes = Existing(source, from);
    const std::u16string target = Key(to);
    // Unlike RenameFile, the target must already exist.
    Existing(target, to);
    // Erasing before storing keeps the file when both paths have one key: the entry goes and comes
    // back with its bytes.
    files.erase(source);
    files[target] = std::move(bytes);
}

std::unique_ptr<platform::InputFile> MemoryFileSystem::OpenRead(const std::u16string& path) {
    return std::make_unique<MemoryInput>(Existing(Key(path), path));
}

std::unique_ptr<platform::OutputFile> MemoryFileSystem::OpenRewrite(const std::u16string& path) {
    const std::u16string key = Key(path);
    // The old content is gone on opening, before any write.
    Existing(key, path).clear();
    return std::make_unique<MemoryOutput>(*this, key);
}

std::unique_ptr<platform::OutputFile> MemoryFileSystem::CreateOrEmpty(const std::u16string& path) {
    const std::u16string key = Key(path);
    if (directories.count(key) != 0) throw PlatformError(ErrorNumber::PathFileAccess, path);
    files[key].clear();
    return std::make_unique<MemoryOutput>(*this, key);
}

namespace {

// Memory is as stable as it gets here: nothing to wait for.
class MemorySync : public platform::DirectorySync {
  public:
    void Sync() override {}
};

}  // namespace

std::unique_ptr<platform::DirectorySync> MemoryFileSystem::OpenDirectorySync(
    const std::u16string& dir) {
    // Only checks and records the path; a directory that does not exist is no error here.
    Key(dir);
    return std::make_unique<MemorySync>();
}

std::unique_ptr<platform::OutputDirectory> MemoryFileSystem::OpenOutputDirectory(
    const std::u16string& dir) {
    return platform::OpenNamedOutputDirectory(*this, dir);
}

std::vector<std::u16string> MemoryFileSystem::Drives() {
    return {u"c:"};
}
std::u16string MemoryFileSystem::CurrentDrive() {
    return u"c:";
}
void MemoryFileSystem::SetCurrentDrive(const std::u16string& drive) {
    Key(drive);
}
std::u16string MemoryFileSystem::CurrentDirectory(const std::u16string&) {
    return u"c:\\";
}
void MemoryFileSystem::SetCurrentDirectory(const std::u16string& path) {
    Key(path);
}
std::vector<std::u16string> MemoryFileSystem::Subdirectories(const std::u16string& path) {
    Key(path);
    return {};
}
std::string MemoryFileSystem::ToHost(const std::u16string& path) {
    Key(path);
    return {};
}
std::u16string MemoryFileSystem::FromHost(const std::string&) {
    throw PlatformError(ErrorNumber::PathNotFound);
}

}  // namespace fuzzing
