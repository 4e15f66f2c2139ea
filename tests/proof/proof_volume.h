// SPDX-License-Identifier: MIT
#pragma once
// A small tmpfs that a test mounts in a private temporary directory, to make a disk run out of
// space or refuse writes for real. Mounting needs root: without it (or where the kernel refuses)
// Mount() says why, and the test skips with that message. Everything is unmounted and removed
// when the object goes.
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace proof {

class Volume {
  public:
    Volume();
    ~Volume();
    Volume(const Volume&) = delete;
    Volume& operator=(const Volume&) = delete;

    // Mounts a tmpfs of `bytes` (a multiple of the page size); empty on success, else the reason.
    std::string Mount(std::size_t bytes);
    const std::filesystem::path& Dir() const { return dir_; }

    // The whole volume becomes read-only.
    void MakeReadOnly();
    // One file or directory of the volume becomes read-only by a read-only bind mount over it; the
    // rest of the volume stays writable.
    void MakeEntryReadOnly(const std::filesystem::path& entry);

  private:
    std::filesystem::path dir_;
    std::vector<std::filesystem::path> mounts_;  // innermost last
};

}  // namespace proof
