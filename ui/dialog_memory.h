// SPDX-License-Identifier: MIT
#pragma once
// What the file-open dialog keeps between runs of the program: its size and the folder it was last
// left by OK in, in the user's settings file (QSettings under the application's organisation and
// name, in the desktop's configuration folder). The folder is kept as its host bytes, as a name in
// Shift_JIS does not survive as text. Nothing else of the program keeps settings.
#include <QSize>
#include <string>

#include "platform/file_system.h"

namespace ui {

// An invalid size when none was kept.
QSize RememberedDialogSize();
void RememberDialogSize(QSize size);

// The kept folder in drive-letter form; empty when none was kept or no drive of `fs` holds it.
std::u16string RememberedFolder(platform::FileSystem& fs);
void RememberFolder(platform::FileSystem& fs, const std::u16string& folder);

}  // namespace ui
