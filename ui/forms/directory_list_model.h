// SPDX-License-Identifier: MIT
#pragma once
// What the directory list shows, over the drive-letter file-system view, without any widget.
//
// The list shows one open directory: first the drive's root and every directory on the way down
// to the open one, as open folders, each indented one step further than its parent; then the open
// directory's subdirectories, as closed folders one step further in. One entry is highlighted; it
// starts on the open directory, and opening another directory puts it there again. The model
// never changes the view's current drive or directory: that is the window's business.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace forms {

struct DirectoryEntry {
    std::u16string name;  // "c:\" for the root, otherwise the directory's own name
    std::u16string path;  // full drive-letter path: "c:\" or "c:\work\sub"
    int indent = 0;       // 0 for the root
    bool open = false;    // the root, the ancestors and the open directory; not the subdirectories
};

class DirectoryListModel {
  public:
    explicit DirectoryListModel(platform::FileSystem& fs) : fs_(fs) {}

    // The open directory: "c:\" for a root, otherwise without a trailing backslash. Empty until
    // a path has been set.
    const std::u16string& Path() const { return path_; }

    // Opens `path`. A drive alone ("d:") opens that drive's current directory as the view keeps it.
    // Reads the subdirectories first and throws platform::PlatformError when they cannot be read
    // (the drive is not ready, the directory does not exist), leaving the model as it was. True
    // when the open directory changed.
    bool SetPath(const std::u16string& path);

    const std::vector<DirectoryEntry>& Entries() const { return entries_; }
    // The index of the open directory in Entries().
    std::size_t OpenIndex() const { return openIndex_; }

    std::size_t Highlight() const { return highlight_; }
    // Moves the highlight; an index past the end lands on the last entry.
    void SetHighlight(std::size_t index);
    // The path of the highlighted entry (empty when nothing is open).
    std::u16string HighlightedPath() const;

    // "c:\work\sub" -> "c:"; empty when the path does not begin with a drive letter and a colon.
    static std::u16string DriveOf(const std::u16string& path);

  private:
    platform::FileSystem& fs_;
    std::u16string path_;
    std::vector<DirectoryEntry> entries_;
    std::size_t openIndex_ = 0;
    std::size_t highlight_ = 0;
};

}  // namespace forms
