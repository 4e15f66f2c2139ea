// SPDX-License-Identifier: MIT
#include "proof_volume.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace proof {

// Makes a private temporary directory and mounts a tmpfs over it, which can then be made read-only
// whole or in part. Successful mounts are recorded in `mounts_`, and the destructor detaches them
// last to first before it removes the directory. Mount must have succeeded before either read-only
// step.
Volume::Volume() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "devezar-volume-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
}

Volume::~Volume() {
    for (auto it = mounts_.rbegin(); it != mounts_.rend(); ++it) ::umount2(it->c_str(), MNT_DETACH);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

std::string Volume::Mount(std::size_t bytes) {
    if (::geteuid() != 0) return "mounting a small tmpfs needs root";
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    if (::mount("tmpfs", dir_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        return std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
    }
    mounts_.push_back(dir_);
    return {};
}

void Volume::MakeReadOnly() {
    ASSERT_EQ(::mount(nullptr, dir_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0)
        << std::strerror(errno);
}

void Volume::MakeEntryReadOnly(const std::filesystem::path& entry) {
    // Binding the entry onto itself gives it a mount of its own. Read-only needs the second call,
    // because the kernel ignores that flag while it makes a bind mount.
    ASSERT_EQ(::mount(entry.c_str(), entry.c_str(), nullptr, MS_BIND, nullptr), 0)
        << std::strerror(errno);
    mounts_.push_back(entry);
    ASSERT_EQ(::mount(nullptr, entry.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr),
              0)
        << std::strerror(errno);
}

}  // namespace proof
