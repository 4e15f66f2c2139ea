// SPDX-License-Identifier: MIT
#pragma once
// The program's icon, which the main window's title bar and the About box both show.
#include <QIcon>

namespace ui {

// Drawn for the program in 32 x 32 and 16 x 16.
QIcon ProgramIcon();

}  // namespace ui
