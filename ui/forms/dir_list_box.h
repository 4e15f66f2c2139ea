// SPDX-License-Identifier: MIT
#pragma once
// A directory list: the open directory with its ancestors as open folders, each indented below
// its parent, and its subdirectories as closed folders, over the drive-letter file-system view.
//
// The highlight follows the arrow keys and single clicks without opening anything; a double click
// opens the entry under the mouse. Setting the path opens that directory, puts the highlight on it
// and, when the directory is another than before, runs the Change handler. The list never
// changes the view's current drive or directory itself: its window does that in Change.
#include <QListWidget>
#include <functional>
#include <string>

#include "platform/errors.h"
#include "platform/file_system.h"
#include "ui/forms/control.h"
#include "ui/forms/directory_list_model.h"

namespace forms {

class DirListBox : public Control {
  public:
    DirListBox(Container& container, platform::FileSystem& fs);

    const std::u16string& Path() const { return model_.Path(); }
    // Opens `path` ("d:" alone opens the drive's current directory). Throws
    // platform::PlatformError when it cannot be read, and the list stays as it was.
    void SetPath(const std::u16string& path);

    // The highlighted entry as an index into what the list shows, and its path.
    std::size_t Highlight() const { return model_.Highlight(); }
    void SetHighlight(std::size_t index);
    std::u16string HighlightedPath() const { return model_.HighlightedPath(); }
    const DirectoryListModel& Model() const { return model_; }

    std::function<void()> Change;
    // A double click whose directory could not be opened; the list stays as it was.
    std::function<void(const platform::PlatformError&)> OpenFailed;

    QListWidget* list() const { return list_; }

  private:
    class IndentDelegate;
    void Fill();

    QListWidget* list_;
    DirectoryListModel model_;
    bool filling_ = false;
};

}  // namespace forms
