// SPDX-License-Identifier: MIT
#pragma once
// Small POSIX helpers of the host file-system view. They throw HostErrno, which the view turns
// into a PlatformError naming the drive-letter path the caller used.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

struct HostErrno {
    int err;
};

[[noreturn]] void ThrowHostErrno(int err);

// An owned file descriptor, closed on destruction (the error of that close is lost; callers that
// need it call Close()).
class UniqueFd {
  public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd();

    int Get() const { return fd_; }
    bool IsOpen() const { return fd_ >= 0; }
    int Release();
    // Closes and throws when the close reports an error (a delayed write error, for instance).
    void Close();

  private:
    int fd_ = -1;
};

// "dir/name", without doubling the slash of the root "/".
std::string JoinHost(const std::string& dir, const std::string& name);

// lstat/stat that report ENOENT-like absence as false and throw on any other failure.
bool LstatIfExists(const std::string& path, struct stat& st);
bool StatIfExists(const std::string& path, struct stat& st);

// Clears O_NONBLOCK, which was only wanted so that opening a FIFO cannot hang.
void MakeBlocking(int fd);

// Writes all of it, through partial writes and interruptions.
void WriteAll(int fd, const char* data, std::size_t size);
// The same at `offset`, leaving the descriptor's position as it is.
void PwriteAll(int fd, const char* data, std::size_t size, std::uint64_t offset);
// One read, retried when interrupted; 0 at the end of the file.
std::size_t ReadSome(int fd, char* buffer, std::size_t size);
// The same at `offset`, leaving the descriptor's position as it is.
std::size_t PreadSome(int fd, char* buffer, std::size_t size, std::uint64_t offset);
// Copies all of `in`, from its first byte whatever its position (which stays as it is), into
// `out` at out's position. Returns how many bytes it copied. With `knownSize`, what the caller
// knows `in` to hold (see FillCopy), the copy ends once it has copied that many, without one more
// call to find the end.
std::uint64_t CopyFromStart(int in, int out, std::optional<std::uint64_t> knownSize = std::nullopt);

// Renames without ever replacing an existing entry. File systems that lack the exclusive rename
// get RenameByLink, which a test can also call directly.
void RenameNoReplace(const std::string& from, const std::string& to);
// A new hard link fails on any existing entry; the old name goes only once the new one stands,
// and the new one goes again when the old cannot. Plain files and links only.
void RenameByLink(const std::string& from, const std::string& to);

void FsyncOrThrow(int fd);
// Puts the whole file system of the open directory `dirFd` on stable storage, then the directory's
// own entries. Write failures of that file system since `dirFd` was opened are reported too (the
// kernel keeps them for each open file of the file system).
void SyncFileSystemOf(int dirFd);
// Flushes a directory's entries after a name was added, and throws when that fails; a file system
// that cannot sync a directory at all (EINVAL, EOPNOTSUPP) is left as it is.
void FsyncDirectory(const std::string& dir);
// The same for a step whose change is made already and would be misreported as not made: there a
// failure is left unsaid.
void FsyncDirectoryBestEffort(const std::string& dir);

}  // namespace platform
