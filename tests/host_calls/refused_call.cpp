// SPDX-License-Identifier: MIT
#include "refused_call.h"

#include <sys/stat.h>
#include <sys/types.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace host_calls {

namespace {

// One slot for the whole process: a second RefusedCall would replace the first one's call and
// count, and the end of either clears it, so keep one alive at a time.
struct Refusal {
    std::string call;  // empty: nothing refused
    int err = 0;
    int count = 0;
};

Refusal& TheRefusal() {
    static Refusal refusal;
    return refusal;
}

}  // namespace

RefusedCall::RefusedCall(std::string call, int err) {
    TheRefusal() = Refusal{std::move(call), err, 0};
}

RefusedCall::~RefusedCall() {
    TheRefusal() = Refusal{};
}

int RefusedCall::Count() const {
    return TheRefusal().count;
}

bool Refuses(const std::string& call) {
    Refusal& refusal = TheRefusal();
    // Matches by prefix: "fsetxattr user." refuses "fsetxattr user.origin". An empty prefix would
    // match every call, so it is ruled out first.
    if (refusal.call.empty() || call.rfind(refusal.call, 0) != 0) return false;
    ++refusal.count;
    errno = refusal.err;
    return true;
}

}  // namespace host_calls

extern "C" {

// The linker's --wrap option sends calls of fchown to __wrap_fchown and binds __real_fchown to the
// host's own.
int __real_fchown(int fd, uid_t owner, gid_t group);
int __real_fsetxattr(int fd, const char* name, const void* value, size_t size, int flags);

int __wrap_fchown(int fd, uid_t owner, gid_t group) {
    // An id of -1 means "leave unchanged"; a call that sets both ids matches neither name and
    // reaches the host.
    const bool groupOnly = owner == static_cast<uid_t>(-1);
    const bool ownerOnly = group == static_cast<gid_t>(-1);
    if (groupOnly && host_calls::Refuses("fchown group")) return -1;
    if (ownerOnly && host_calls::Refuses("fchown owner")) return -1;
    return __real_fchown(fd, owner, group);
}

int __wrap_fsetxattr(int fd, const char* name, const void* value, size_t size, int flags) {
    if (host_calls::Refuses(std::string("fsetxattr ") + name)) return -1;
    return __real_fsetxattr(fd, name, value, size, flags);
}

}  // extern "C"
