// SPDX-License-Identifier: MIT
#include "ui/forms/drive_list_box.h"

#include <algorithm>

#include "platform/errors.h"
#include "ui/forms/directory_list_model.h"
#include "ui/forms/twips.h"

namespace forms {

namespace {
// The original platform's number and words for a drive letter it does not know.
constexpr auto kDeviceUnavailable = static_cast<platform::ErrorNumber>(68);
}  // namespace

// Reads the drives once and adds them to the combo in the same order, so a combo index is also an
// index into drives_.
DriveListBox::DriveListBox(Container& container, platform::FileSystem& fs)
    : Control(new QComboBox(container.ChildArea())),
      combo_(static_cast<QComboBox*>(widget())),
      drives_(fs.Drives()) {
    combo_->setEditable(false);
    for (const std::u16string& drive : drives_) combo_->addItem(QString::fromStdU16String(drive));
    const auto current = std::find(drives_.begin(), drives_.end(), fs.CurrentDrive());
    if (current != drives_.end()) {
        combo_->setCurrentIndex(static_cast<int>(current - drives_.begin()));
    }
    // Connected after the current drive is selected, so building the list does not run Change.
    QObject::connect(combo_, &QComboBox::currentIndexChanged, combo_, [this](int) {
        if (Change) Change();
    });
}

std::u16string DriveListBox::Drive() const {
    const int index = combo_->currentIndex();
    if (index < 0) return {};
    return drives_[static_cast<std::size_t>(index)];
}

void DriveListBox::SetDrive(const std::u16string& text) {
    // DriveOf lowers the letter, so "D:\work" is looked up as "d:"; text without a leading drive
    // gives an empty string and is refused below.
    const std::u16string drive = DirectoryListModel::DriveOf(text);
    const auto found = std::find(drives_.begin(), drives_.end(), drive);
    if (drive.empty() || found == drives_.end()) {
        throw platform::PlatformError(kDeviceUnavailable, u"デバイスが使用できません。", text);
    }
    // Qt signals only a different index, so setting the drive already shown does not run Change.
    combo_->setCurrentIndex(static_cast<int>(found - drives_.begin()));
}

void DriveListBox::ApplyGeometry() {
    // Puts the combo's own height in place of the one asked for before the base class converts the
    // geometry to pixels.
    geometry_.Keep(kHeight, ToTwips(combo_->sizeHint().height()));
    Control::ApplyGeometry();
}

}  // namespace forms
