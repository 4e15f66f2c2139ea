// SPDX-License-Identifier: MIT
#pragma once
#include <QString>

namespace ui {

// The title of message boxes that have none of their own, and the main window's caption.
inline const QString kAppTitle = QStringLiteral("Devezar for Windows");

}  // namespace ui
