// SPDX-License-Identifier: MIT
// The link-time wrappers (the test program is linked with --wrap=<call> for each of them), the
// log they write while a recording runs, and the entry they place before a create.
#include "host_calls.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <map>
#include <utility>

#include "refused_call.h"

namespace host_calls {

namespace {

struct Log {
    bool recording = false;
    std::vector<std::string> calls;
    std::map<int, std::string> names;  // open descriptors by the name they were opened with
};

Log& TheLog() {
    static Log log;
    return log;
}

struct Placement {
    std::string name;  // empty: nothing armed
    BeforeCreate::Place place;
    bool fired = false;
};

Placement& ThePlacement() {
    static Placement placement;
    return placement;
}

std::string LastComponent(const char* path) {
    std::string name = path != nullptr ? path : "";
    while (name.size() > 1 && name.back() == '/') name.pop_back();
    const std::size_t slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// Keeps errno as the call left it, for the caller that reads it after a success too.
class ErrnoKept {
  public:
    ErrnoKept() : saved_(errno) {}
    ~ErrnoKept() { errno = saved_; }
    ErrnoKept(const ErrnoKept&) = delete;
    ErrnoKept& operator=(const ErrnoKept&) = delete;

  private:
    int saved_;
};

void Note(const std::string& call) {
    Log& log = TheLog();
    if (!log.recording) return;
    const ErrnoKept kept;
    // A file written in many pieces is one step of the order.
    if (call.rfind("write ", 0) == 0 && !log.calls.empty() && log.calls.back() == call) return;
    log.calls.push_back(call);
}

std::string NameOf(int fd) {
    const auto found = TheLog().names.find(fd);
    return found != TheLog().names.end() ? found->second : "?";
}

void NoteOpen(int fd, const char* path, int flags) {
    if (fd < 0 || !TheLog().recording) return;
    const ErrnoKept kept;
    const std::string name = LastComponent(path);
    TheLog().names[fd] = name;
    const bool writes = (flags & O_ACCMODE) != O_RDONLY;
    Note((writes ? "open-write " : "open-read ") + name);
    if (writes && (flags & O_TRUNC) != 0) Note("truncate " + name);
}

// A duplicate writes to the file its original was opened as.
void NoteDuplicate(int fd, int copy) {
    if (copy < 0 || !TheLog().recording) return;
    const ErrnoKept kept;
    TheLog().names[copy] = NameOf(fd);
}

void NoteOnFd(const char* what, int fd, bool succeeded) {
    if (succeeded && TheLog().recording) Note(std::string(what) + " " + NameOf(fd));
}

void PlaceBeforeCreate(int dirFd, const char* path, int flags) {
    Placement& placement = ThePlacement();
    if (placement.name.empty() || placement.fired || (flags & O_CREAT) == 0) return;
    const ErrnoKept kept;
    if (LastComponent(path) != placement.name) return;
    placement.fired = true;  // before `place`, whose own calls come through here too
    placement.place(dirFd, path);
}

// An open of the program: the entry placed before it, the call itself, its note.
template <typename RealOpen>
int Opened(int dirFd, const char* path, int flags, RealOpen real) {
    PlaceBeforeCreate(dirFd, path, flags);
    const int fd = real();
    NoteOpen(fd, path, flags);
    return fd;
}

// The mode argument of open and openat, present only when the call may create a file.
mode_t ModeOf(int flags, va_list args) {
    const bool creates = (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
    return creates ? static_cast<mode_t>(va_arg(args, unsigned int)) : 0;
}

}  // namespace

HostCallRecording::HostCallRecording() {
    TheLog() = Log{};
    TheLog().recording = true;
}

HostCallRecording::~HostCallRecording() {
    TheLog().recording = false;
}

std::vector<std::string> HostCallRecording::Calls() const {
    return TheLog().calls;
}

BeforeCreate::BeforeCreate(std::string name, Place place) {
    ThePlacement() = Placement{std::move(name), std::move(place), false};
}

BeforeCreate::~BeforeCreate() {
    ThePlacement() = Placement{};
}

bool BeforeCreate::Fired() const {
    return ThePlacement().fired;
}

}  // namespace host_calls

using host_calls::NoteOnFd;
using host_calls::NoteOpen;
using host_calls::Opened;

extern "C" {

int __real_open(const char* path, int flags, ...);
int __real_fcntl(int fd, int cmd, ...);
int __real_openat(int dirfd, const char* path, int flags, ...);
ssize_t __real_write(int fd, const void* data, size_t size);
ssize_t __real_pwrite(int fd, const void* data, size_t size, off_t offset);
ssize_t __real_copy_file_range(int in, off_t* inOffset, int out, off_t* outOffset, size_t size,
                               unsigned int flags);
int __real_fsync(int fd);
int __real_fdatasync(int fd);
int __real_syncfs(int fd);
int __real_ftruncate(int fd, off_t length);
int __real_unlink(const char* path);
int __real_unlinkat(int dirfd, const char* path, int flags);

int __wrap_open(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = host_calls::ModeOf(flags, args);
    va_end(args);
    return Opened(AT_FDCWD, path, flags, [&] { return __real_open(path, flags, mode); });
}

int __wrap_openat(int dirfd, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = host_calls::ModeOf(flags, args);
    va_end(args);
    return Opened(dirfd, path, flags, [&] { return __real_openat(dirfd, path, flags, mode); });
}

// The argument is passed on as the C library's own fcntl takes it: one pointer-sized value,
// whatever the command.
int __wrap_fcntl(int fd, int cmd, ...) {
    va_list args;
    va_start(args, cmd);
    void* arg = va_arg(args, void*);
    va_end(args);
    const int result = __real_fcntl(fd, cmd, arg);
    if (cmd == F_DUPFD || cmd == F_DUPFD_CLOEXEC) host_calls::NoteDuplicate(fd, result);
    return result;
}

ssize_t __wrap_write(int fd, const void* data, size_t size) {
    const ssize_t written = __real_write(fd, data, size);
    NoteOnFd("write", fd, written > 0);
    return written;
}

ssize_t __wrap_pwrite(int fd, const void* data, size_t size, off_t offset) {
    const ssize_t written = __real_pwrite(fd, data, size, offset);
    NoteOnFd("write", fd, written > 0);
    return written;
}

ssize_t __wrap_copy_file_range(int in, off_t* inOffset, int out, off_t* outOffset, size_t size,
                               unsigned int flags) {
    const ssize_t copied = __real_copy_file_range(in, inOffset, out, outOffset, size, flags);
    NoteOnFd("write", out, copied > 0);
    return copied;
}

int __wrap_fsync(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && host_calls::Refuses("fsync directory")) {
        return -1;
    }
    const int result = __real_fsync(fd);
    NoteOnFd("fsync", fd, result == 0);
    return result;
}

// Data and size on disk is all that the order needs, so it counts as an fsync.
int __wrap_fdatasync(int fd) {
    const int result = __real_fdatasync(fd);
    NoteOnFd("fsync", fd, result == 0);
    return result;
}

int __wrap_syncfs(int fd) {
    const int result = __real_syncfs(fd);
    if (result == 0) host_calls::Note("syncfs");
    return result;
}

int __wrap_ftruncate(int fd, off_t length) {
    const int result = __real_ftruncate(fd, length);
    NoteOnFd("truncate", fd, result == 0);
    return result;
}

int __wrap_unlink(const char* path) {
    const int result = __real_unlink(path);
    if (result == 0) host_calls::Note("unlink " + host_calls::LastComponent(path));
    return result;
}

int __wrap_unlinkat(int dirfd, const char* path, int flags) {
    const int result = __real_unlinkat(dirfd, path, flags);
    if (result == 0) host_calls::Note("unlink " + host_calls::LastComponent(path));
    return result;
}

}  // extern "C"
