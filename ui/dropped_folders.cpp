// SPDX-License-Identifier: MIT
#include "ui/dropped_folders.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/errors.h"
#include "platform/file_system.h"

namespace ui {

namespace {

namespace fs = std::filesystem;

// Expands dropped paths into files: a path that is no directory is passed on as it is, and a
// directory is replaced by its own wanted files through FilesOfFolder, without going deeper. The
// name filter gets the text form of a name, while sorting and the returned paths use the host's
// bytes.
std::vector<std::string> FilesOfFolder(const std::string& folder, const WantedName& wanted) {
    std::error_code error;
    std::vector<std::string> names;
    for (fs::directory_iterator it(folder, error); !error && it != fs::directory_iterator();
         it.increment(error)) {
        const fs::directory_entry& entry = *it;
        const std::string name = entry.path().filename().native();
        if (name.empty() || name.front() == '.') continue;
        // The entry itself, not what it leads to: a link is passed over as a walk does.
        std::error_code kindError;
        if (!entry.is_regular_file(kindError) || entry.is_symlink(kindError)) continue;
        if (wanted(platform::HostNameToText(name))) names.push_back(name);
    }
    // A failed open or step ends the loop with error set, so a partly read folder throws here
    // instead of giving a short list.
    if (error) throw platform::FromErrno(error.value(), platform::HostNameToText(folder));
    std::sort(names.begin(), names.end());
    std::vector<std::string> files;
    files.reserve(names.size());
    const std::string prefix = folder.ends_with('/') ? folder : folder + '/';
    for (const std::string& name : names) files.push_back(prefix + name);
    return files;
}

}  // namespace

std::vector<std::string> FilesOfDroppedPaths(const std::vector<std::string>& hostPaths,
                                             const WantedName& wanted) {
    std::vector<std::string> files;
    for (const std::string& path : hostPaths) {
        std::error_code error;
        // A path that cannot be examined also counts as no directory and is passed on.
        if (!fs::is_directory(path, error)) {
            files.push_back(path);
            continue;
        }
        for (std::string& file : FilesOfFolder(path, wanted)) files.push_back(std::move(file));
    }
    return files;
}

}  // namespace ui
