// SPDX-License-Identifier: MIT
#pragma once
// A drive list: a drop-down of the drives of the file-system view, showing one of them.
//
// Its height is the one its font gives a drop-down; it cannot be set. The Change handler runs
// whenever the shown drive changes, whether the user picked it or SetDrive set it, and not when
// the same drive is picked again. The list does not check that a drive is ready: that shows when
// something is read from it.
#include <QComboBox>
#include <functional>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "ui/forms/control.h"

namespace forms {

class DriveListBox : public Control {
  public:
    // Lists the view's drives and shows its current drive.
    DriveListBox(Container& container, platform::FileSystem& fs);

    // The drive shown, as "c:".
    std::u16string Drive() const;
    // Shows the drive that `text` begins with ("d:\work" shows d:). Throws platform::PlatformError
    // when the list has no such drive.
    void SetDrive(const std::u16string& text);
    const std::vector<std::u16string>& Drives() const { return drives_; }

    std::function<void()> Change;

    QComboBox* combo() const { return combo_; }

  protected:
    void ApplyGeometry() override;

  private:
    QComboBox* combo_;
    std::vector<std::u16string> drives_;
};

}  // namespace forms
