// SPDX-License-Identifier: MIT
#include "platform/copy_access.h"

#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host_io.h"

namespace platform {

namespace {

// The access control list as the kernel keeps it; setting it sets the permission bits of the mode
// that go with it.
constexpr std::string_view kAccessAcl = "system.posix_acl_access";

enum class AttributeKind { User, Acl, Security, Other };

AttributeKind KindOf(std::string_view name) {
    if (name == kAccessAcl) return AttributeKind::Acl;
    if (name.substr(0, 5) == "user.") return AttributeKind::User;
    if (name.substr(0, 9) == "security." || name.substr(0, 8) == "trusted.") {
        return AttributeKind::Security;
    }
    return AttributeKind::Other;
}

// The names of the extended attributes of `fd`: none where its file system keeps none; nullopt
// when they cannot be listed.
std::optional<std::vector<std::string>> AttributeNames(int fd) {
    std::vector<char> list;
    for (;;) {
        const ssize_t size = ::flistxattr(fd, nullptr, 0);
        if (size < 0) {
            if (errno == ENOTSUP) return std::vector<std::string>{};
            return std::nullopt;
        }
        // Most files have none, and an empty list needs no second call to fetch it.
        if (size == 0) return std::vector<std::string>{};
        list.resize(static_cast<std::size_t>(size));
        const ssize_t got = ::flistxattr(fd, list.data(), list.size());
        if (got >= 0) {
            list.resize(static_cast<std::size_t>(got));
            break;
        }
        // A list that grew between the two calls is asked for again.
        if (errno != ERANGE) return std::nullopt;
    }
    std::vector<std::string> names;
    for (std::size_t start = 0; start < list.size();) {
        const std::string name(list.data() + start);
        start += name.size() + 1;
        if (!name.empty()) names.push_back(name);
    }
    return names;
}

// An attribute may go from the original between its listing and its reading.
enum class Copied { Yes, Gone, Failed };

Copied CopyAttribute(int in, int out, const std::string& name) {
    std::vector<char> value;
    for (;;) {
        const ssize_t size = ::fgetxattr(in, name.c_str(), nullptr, 0);
        if (size < 0) return errno == ENODATA ? Copied::Gone : Copied::Failed;
        value.resize(static_cast<std::size_t>(size));
        const ssize_t got = ::fgetxattr(in, name.c_str(), value.data(), value.size());
        if (got >= 0) {
            value.resize(static_cast<std::size_t>(got));
            break;
        }
        if (errno == ENODATA) return Copied::Gone;
        // A value that grew between the two calls is asked for again.
        if (errno != ERANGE) return Copied::Failed;
    }
    return ::fsetxattr(out, name.c_str(), value.data(), value.size(), 0) == 0 ? Copied::Yes
                                                                              : Copied::Failed;
}

struct stat StatOf(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) ThrowHostErrno(errno);
    return st;
}

// The group decides who besides the owner may read the copy, so it must be the original's. A
// process may give its file any group it is a member of: the owner is set on its own, where only
// root may hand a file over, so that a refused owner leaves the group in place. `now` is the
// copy's status, kept up to date with the owner and group it gets.
bool CopyGroupAndOwner(int out, const struct stat& source, struct stat& now) {
    if (now.st_gid != source.st_gid) {
        if (::fchown(out, static_cast<uid_t>(-1), source.st_gid) != 0) return false;
        now.st_gid = source.st_gid;
    }
    if (now.st_uid != source.st_uid) {
        // Not root, or a file system without owners: the copy stays this user's own, which
        // widens nothing.
        if (::fchown(out, source.st_uid, static_cast<gid_t>(-1)) == 0) now.st_uid = source.st_uid;
    }
    return true;
}

// The original's mode, for a copy without an access control list; a set-id bit stays only with
// the owner or group it belongs to.
void CopyMode(int out, const struct stat& source, const struct stat& now) {
    mode_t mode = source.st_mode & 07777;
    if (now.st_uid != source.st_uid) mode &= ~static_cast<mode_t>(S_ISUID);
    if (now.st_gid != source.st_gid) mode &= ~static_cast<mode_t>(S_ISGID);
    if (::fchmod(out, mode) != 0) ThrowHostErrno(errno);
}

}  // namespace

AccessShortfall CopyAccess(int in, int out, const struct stat& source) {
    AccessShortfall missing;
    struct stat now = StatOf(out);
    missing.group = !CopyGroupAndOwner(out, source, now);

    const std::optional<std::vector<std::string>> names = AttributeNames(in);
    if (!names) missing.attributes = true;
    bool hasAcl = false;
    for (const std::string& name : names.value_or(std::vector<std::string>{})) {
        switch (KindOf(name)) {
            case AttributeKind::User:
                if (CopyAttribute(in, out, name) == Copied::Failed) missing.attributes = true;
                break;
            case AttributeKind::Security:
                // Copied where the host permits it; where it does not, the copy gets its own
                // labels, as any new file there would.
                (void)CopyAttribute(in, out, name);
                break;
            case AttributeKind::Acl:
                hasAcl = true;
                break;
            case AttributeKind::Other:
                break;
        }
    }
    // The list and the mode both open the copy up, so they come last, and only onto a copy that
    // has everything else; a copy that lacks something stays 0600.
    if (missing.Any()) {
        missing.acl = hasAcl;
        return missing;
    }
    const Copied acl = hasAcl ? CopyAttribute(in, out, std::string(kAccessAcl)) : Copied::Gone;
    missing.acl = acl == Copied::Failed;
    if (acl == Copied::Gone) CopyMode(out, source, now);
    return missing;
}

}  // namespace platform
