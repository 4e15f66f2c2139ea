// SPDX-License-Identifier: MIT
#include "support/temp_drives.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <stdexcept>

#include "support/host_files.h"

namespace testing_support {

namespace fs = std::filesystem;

namespace {

// Gives one test its own directory tree and turns drive-letter paths into host paths inside it.
// The constructor creates the root with c and d, and maps z to a directory it doesn't create. The
// file helpers resolve names through Host and work on the tree directly, not through the
// HostFileSystem. The destructor drops that file system before it removes the tree.
fs::path MakeTempRoot() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/devezar-drives-XXXXXX";
    // mkdtemp replaces the X's in place, so pattern holds the real name afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    return fs::path(pattern);
}

// A test may leave directories without write or search permission; they are opened up again so
// that everything can be removed.
void OpenUp(const fs::path& dir) {
    std::error_code ec;
    // Must come before the listing, which needs read permission on the directory.
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        // Links are not followed, or permissions outside the tree could be changed.
        if (it->is_directory(ec) && !it->is_symlink(ec)) OpenUp(it->path());
    }
}

}  // namespace

TempDrives::TempDrives() : root_(MakeTempRoot()) {
    fs::create_directory(root_ / "c");
    fs::create_directory(root_ / "d");
    fs_ = std::make_unique<platform::HostFileSystem>(std::map<char16_t, std::string>{
        {u'c', (root_ / "c").string()},
        {u'd', (root_ / "d").string()},
        {u'z', (root_ / "missing").string()},
    });
}

TempDrives::~TempDrives() {
    fs_.reset();
    OpenUp(root_);
    // With an error code, a failed removal doesn't throw out of the destructor.
    std::error_code ec;
    fs::remove_all(root_, ec);
}

fs::path TempDrives::DriveDir(char letter) const {
    if (letter == 'z') return root_ / "missing";
    return root_ / std::string(1, letter);
}

fs::path TempDrives::Host(const std::u16string& drivePath) const {
    if (drivePath.size() < 2 || drivePath[1] != u':') {
        throw std::invalid_argument("not a drive-letter path");
    }
    // Setting bit 0x20 lowers an ASCII letter: 'C' (0x43) becomes 'c' (0x63).
    fs::path host = DriveDir(static_cast<char>(drivePath[0] | 0x20));
    std::u16string name;
    // Runs one step past the end to flush the last name: "c:\A\b.txt" adds A at the second
    // backslash and b.txt at the end. Empty names, from leading or doubled backslashes, are
    // skipped.
    for (std::size_t i = 2; i <= drivePath.size(); ++i) {
        if (i == drivePath.size() || drivePath[i] == u'\\') {
            if (!name.empty()) host /= platform::TextToHostName(name);
            name.clear();
        } else {
            name += drivePath[i];
        }
    }
    return host;
}

void TempDrives::Write(const std::u16string& drivePath, const std::string& bytes) const {
    const fs::path host = Host(drivePath);
    fs::create_directories(host.parent_path());
    WriteHostFile(host, bytes);
}

std::string TempDrives::Read(const std::u16string& drivePath) const {
    return ReadHostFile(Host(drivePath));
}

void TempDrives::MakeDir(const std::u16string& drivePath) const {
    fs::create_directories(Host(drivePath));
}

bool TempDrives::Exists(const std::u16string& drivePath) const {
    struct stat st {};
    return ::lstat(Host(drivePath).c_str(), &st) == 0;
}

std::vector<std::string> TempDrives::List(const std::u16string& drivePath) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(Host(drivePath))) {
        names.push_back(entry.path().filename().string());
    }
    // directory_iterator gives entries in no specified order.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace testing_support
