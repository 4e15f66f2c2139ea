// SPDX-License-Identifier: MIT
#include "platform/drive_table.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "platform/ascii_case.h"
#include "platform/drive_path.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/host_io.h"

namespace platform {
namespace {

std::string NormalisedRoot(const std::string& dir) {
    std::string absolute = dir;
    if (absolute.empty() || absolute.front() != '/') {
        absolute = std::filesystem::absolute(std::filesystem::path(dir)).string();
    }
    const std::optional<std::vector<std::string>> names = SplitHostPath(absolute);
    return JoinHostNames("/", *names, names->size());
}

bool IsDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::optional<std::vector<std::string>> SplitHostPath(std::string_view host) {
    if (host.empty() || host.front() != '/') return std::nullopt;
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= host.size()) {
        std::size_t end = host.find('/', start);
        if (end == std::string_view::npos) end = host.size();
        const std::string_view name = host.substr(start, end - start);
        if (name == "..") {
            if (!names.empty()) names.pop_back();
        } else if (!name.empty() && name != ".") {
            names.emplace_back(name);
        }
        start = end + 1;
    }
    return names;
}

std::string JoinHostNames(const std::string& root, const std::vector<std::string>& names,
                          std::size_t count) {
    std::string path = root;
    for (std::size_t i = 0; i < count; ++i) path = JoinHost(path, names[i]);
    return path;
}

DriveTable::DriveTable(const std::map<char16_t, std::string>& drives) {
    for (const auto& [letter, dir] : drives) {
        const std::string root = NormalisedRoot(dir);
        roots_[FoldAscii(letter)] = root;
        if (char* real = ::realpath(root.c_str(), nullptr)) {
            if (real != root) realRoots_[FoldAscii(letter)] = real;
            std::free(real);
        }
    }
    if (roots_.empty()) return;

    current_ = roots_.begin()->first;
    for (const auto& [letter, root] : roots_) {
        if (IsDirectory(root)) {
            current_ = letter;
            break;
        }
    }
    // A working directory that is gone or unreadable leaves the first ready drive at its root.
    std::string cwd(4096, '\0');
    char* got = nullptr;
    while ((got = ::getcwd(cwd.data(), cwd.size())) == nullptr && errno == ERANGE) {
        cwd.resize(cwd.size() * 2);
    }
    cwd = got != nullptr ? std::string(got) : std::string();
    if (const auto located = Locate(cwd)) {
        current_ = located->first;
        currentDirs_[current_] = located->second;
    }
}

std::vector<char16_t> DriveTable::Letters() const {
    std::vector<char16_t> letters;
    for (const auto& entry : roots_) letters.push_back(entry.first);
    return letters;
}

const std::string& DriveTable::Root(char16_t drive, std::u16string_view shown) const {
    const auto found = roots_.find(FoldAscii(drive));
    if (found == roots_.end())
        throw PlatformError(ErrorNumber::PathNotFound, std::u16string(shown));
    return found->second;
}

void DriveTable::RequireReady(const std::string& root, std::u16string_view shown) {
    if (!IsDirectory(root)) throw PlatformError(ErrorNumber::DiskNotReady, std::u16string(shown));
}

const std::string& DriveTable::ReadyRoot(char16_t drive, std::u16string_view shown) const {
    const std::string& root = Root(drive, shown);
    RequireReady(root, shown);
    return root;
}

ResolvedPath DriveTable::Resolve(std::u16string_view path, bool lookUpLast) {
    const DrivePath parsed = ParseDrivePath(path);
    ResolvedPath resolved;
    resolved.shown = std::u16string(path);
    resolved.drive = parsed.drive != 0 ? parsed.drive : current_;
    const std::string& root = Root(resolved.drive, path);

    std::vector<std::u16string> texts;
    std::vector<bool> found;
    if (!parsed.rooted) {
        resolved.names = currentDirs_[resolved.drive];
        for (const std::string& name : resolved.names) texts.push_back(HostNameToText(name));
        found.assign(resolved.names.size(), true);
    }
    // The directory part of a rooted path of plain names is what a batch repeats for every file
    // it writes, so its resolution is kept (see ResolvedDirectories).
    const std::size_t dirCount = parsed.components.empty() ? 0 : parsed.components.size() - 1;
    const bool keepable =
        parsed.rooted && dirCount > 0 &&
        std::none_of(parsed.components.begin(), parsed.components.end(),
                     [](const std::u16string& c) { return c == u"." || c == u".."; });
    std::u16string key;
    bool parentIsDirectory = false;
    std::size_t first = 0;
    if (keepable) {
        key.push_back(resolved.drive);
        for (std::size_t i = 0; i < dirCount; ++i) key += u'\\' + parsed.components[i];
        if (std::optional<std::vector<std::string>> names = directories_.Take(key, root)) {
            resolved.names = std::move(*names);
            texts.assign(parsed.components.begin(),
                         parsed.components.begin() + static_cast<std::ptrdiff_t>(dirCount));
            found.assign(dirCount, true);
            parentIsDirectory = true;
            first = dirCount;
        }
    }
    // A kept directory that is still there shows that its drive is ready.
    if (first == 0) RequireReady(root, path);
    try {
        bool chainFound = true;
        for (std::size_t i = first; i < parsed.components.size(); ++i) {
            if (keepable && i == dirCount && first == 0 && chainFound) {
                directories_.Keep(key, root, resolved.names);
            }
            const std::u16string& component = parsed.components[i];
            if (component == u".") continue;
            if (component == u"..") {
                if (!resolved.names.empty()) {
                    resolved.names.pop_back();
                    texts.pop_back();
                    found.pop_back();
                }
                chainFound = std::find(found.begin(), found.end(), false) == found.end();
                continue;
            }
            std::string host = TextToHostName(component);
            std::optional<std::string> match;
            const bool last = i + 1 == parsed.components.size();
            if (chainFound && (lookUpLast || !last)) {
                struct stat entry {};
                match = index_.Find(JoinHostNames(root, resolved.names, resolved.names.size()),
                                    host, &entry);
                if (match && last) resolved.entry = entry;
            }
            chainFound = match.has_value();
            resolved.names.push_back(match ? *match : host);
            texts.push_back(component);
            found.push_back(chainFound);
        }

        resolved.host = JoinHostNames(root, resolved.names, resolved.names.size());
        if (resolved.names.empty()) {
            resolved.parent = resolved.host;
            resolved.exists = resolved.parentExists = true;
            return resolved;
        }
        resolved.parent = JoinHostNames(root, resolved.names, resolved.names.size() - 1);
        resolved.name = resolved.names.back();
        resolved.lastText = texts.back();
        resolved.exists = std::find(found.begin(), found.end(), false) == found.end();
        resolved.parentExists =
            resolved.exists ||
            (std::find(found.begin(), found.end() - 1, false) == found.end() - 1 &&
             (parentIsDirectory || IsDirectory(resolved.parent)));
    } catch (const HostErrno& e) {
        throw FromErrno(e.err, resolved.shown);
    } catch (const AmbiguousName&) {
        throw PlatformError(
            ErrorNumber::PathFileAccess,
            u"大文字と小文字の違いしかない名前が複数あり、どれのことか決められません。",
            resolved.shown);
    }
    return resolved;
}

void DriveTable::SetCurrentDrive(char16_t drive, std::u16string_view shown) {
    ReadyRoot(drive, shown);
    current_ = FoldAscii(drive);
}

std::u16string DriveTable::CurrentDirectory(char16_t drive, std::u16string_view shown) {
    drive = FoldAscii(drive);
    ReadyRoot(drive, shown);
    std::vector<std::u16string> texts;
    for (const std::string& name : currentDirs_[drive]) texts.push_back(HostNameToText(name));
    return DrivePathText(drive, texts);
}

void DriveTable::SetCurrentDirectory(const ResolvedPath& directory) {
    currentDirs_[directory.drive] = directory.names;
}

std::optional<std::pair<char16_t, std::vector<std::string>>> DriveTable::Locate(
    std::string_view host) const {
    const std::optional<std::vector<std::string>> names = SplitHostPath(host);
    if (!names) return std::nullopt;
    // A drive's directory as it was given, else as the host resolves it: the working directory
    // and the file dialog may name it by its real path when the given one passes through a link.
    for (const auto* roots : {&roots_, &realRoots_}) {
        std::optional<std::pair<char16_t, std::vector<std::string>>> best;
        std::size_t bestDepth = 0;
        for (const auto& [letter, root] : *roots) {
            const std::vector<std::string> rootNames = *SplitHostPath(root);
            if (rootNames.size() > names->size()) continue;
            if (!std::equal(rootNames.begin(), rootNames.end(), names->begin())) continue;
            if (best && rootNames.size() <= bestDepth) continue;
            bestDepth = rootNames.size();
            best.emplace(letter, std::vector<std::string>(
                                     names->begin() + static_cast<std::ptrdiff_t>(rootNames.size()),
                                     names->end()));
        }
        if (best) return best;
    }
    return std::nullopt;
}

}  // namespace platform
