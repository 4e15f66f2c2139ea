// SPDX-License-Identifier: MIT
#include "cli/file_tree.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <set>
#include <utility>

#include "platform/errors.h"
#include "platform/file_system.h"

namespace cli {

namespace {

using Identity = std::pair<dev_t, ino_t>;

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

std::u16string ProblemOf(int err, const std::string& host) {
    if (err == ENOENT || err == ENOTDIR)
        return platform::DescriptionOf(platform::ErrorNumber::FileNotFound);
    return platform::FromErrno(err, platform::HostNameToText(host)).description();
}

std::string Join(const std::string& dir, const std::string& name) {
    return dir == "/" ? "/" + name : dir + "/" + name;
}

std::string WorkingDirectory() {
    std::string cwd(4096, '\0');
    while (::getcwd(cwd.data(), cwd.size()) == nullptr) {
        if (errno != ERANGE) return {};
        cwd.resize(cwd.size() * 2);
    }
    cwd.resize(cwd.find('\0'));
    return cwd;
}

// The host's own resolution of a directory, links and ".." included, as the shell would walk it.
bool RealPath(const std::string& path, std::string& real, int& err) {
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                         &std::free);
    if (!resolved) {
        err = errno;
        return false;
    }
    real = resolved.get();
    return true;
}

class Walk {
  public:
    Walk(bool recursive, const NameFilter& wanted) : recursive_(recursive), wanted_(wanted) {}

    void Path(const std::string& given) {
        std::string absolute = given;
        if (absolute.empty() || absolute[0] != '/') absolute = Join(WorkingDirectory(), given);
        while (absolute.size() > 1 && absolute.back() == '/') absolute.pop_back();

        // The directory part is resolved; the last name stays as given, so that a link the user
        // named is worked on under that name.
        const std::size_t slash = absolute.rfind('/');
        const std::string last = absolute.substr(slash + 1);
        std::string resolved;
        int err = 0;
        const bool whole = last.empty() || last == "." || last == "..";
        const std::string parent = slash == 0 ? "/" : absolute.substr(0, slash);
        if (!RealPath(whole ? absolute : parent, resolved, err)) {
            Problem(absolute, ProblemOf(err, absolute));
            return;
        }
        if (!whole) resolved = Join(resolved, last);

        struct stat st {};
        if (::stat(resolved.c_str(), &st) != 0) {
            Problem(resolved, ProblemOf(errno, resolved));
        } else if (S_ISREG(st.st_mode)) {
            File(resolved, st);
        } else if (S_ISDIR(st.st_mode)) {
            Tree(resolved, st);
        } else {
            Problem(resolved, platform::DescriptionOf(platform::ErrorNumber::FileNotFound));
        }
    }

    std::vector<TreeEntry> Take() { return std::move(entries_); }

  private:
    void Problem(const std::string& host, std::u16string problem) {
        entries_.push_back({host, std::move(problem)});
    }

    void File(const std::string& host, const struct stat& st) {
        if (files_.insert({st.st_dev, st.st_ino}).second) entries_.push_back({host, {}});
    }

    // Depth first with a stack of its own: an archive nested deeper than the call stack allows
    // is still walked.
    void Tree(const std::string& root, const struct stat& rootStat) {
        std::vector<std::string> pending{root};
        directories_.insert({rootStat.st_dev, rootStat.st_ino});
        while (!pending.empty()) {
            const std::string dir = std::move(pending.back());
            pending.pop_back();
            std::vector<std::string> subdirectories = Directory(dir);
            // Reversed onto the stack, so that they come off it in name order.
            for (auto it = subdirectories.rbegin(); it != subdirectories.rend(); ++it)
                pending.push_back(std::move(*it));
        }
    }

    // Takes the files of one directory; returns its subdirectories (when walking recursively)
    // that were not met before.
    std::vector<std::string> Directory(const std::string& dir) {
        std::vector<std::string> names;
        {
            const std::unique_ptr<DIR, DirCloser> stream(::opendir(dir.c_str()));
            if (!stream) {
                Problem(dir, ProblemOf(errno, dir));
                return {};
            }
            errno = 0;
            while (const dirent* entry = ::readdir(stream.get())) {
                const std::string name = entry->d_name;
                if (name != "." && name != "..") names.push_back(name);
                errno = 0;
            }
            if (errno != 0) {
                Problem(dir, ProblemOf(errno, dir));
                return {};
            }
        }
        std::sort(names.begin(), names.end());

        std::vector<std::string> subdirectories;
        for (const std::string& name : names) {
            const std::string host = Join(dir, name);
            struct stat st {};
            if (::lstat(host.c_str(), &st) != 0) continue;  // gone since the listing
            if (S_ISDIR(st.st_mode)) {
                if (recursive_ && directories_.insert({st.st_dev, st.st_ino}).second)
                    subdirectories.push_back(host);
                continue;
            }
            if (!wanted_(name)) continue;
            if (S_ISLNK(st.st_mode) && ::stat(host.c_str(), &st) != 0) continue;  // dangling
            if (S_ISREG(st.st_mode)) File(host, st);
        }
        return subdirectories;
    }

    bool recursive_;
    const NameFilter& wanted_;
    std::set<Identity> files_;
    std::set<Identity> directories_;
    std::vector<TreeEntry> entries_;
};

}  // namespace

std::vector<TreeEntry> GatherFiles(const std::vector<std::string>& paths, bool recursive,
                                   const NameFilter& wanted) {
    Walk walk(recursive, wanted);
    for (const std::string& path : paths) walk.Path(path);
    return walk.Take();
}

}  // namespace cli
