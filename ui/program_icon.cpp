// SPDX-License-Identifier: MIT
// The program's icon: a page of text with a wrench across it (drawn by scripts/draw-icon).
#include "ui/program_icon.h"

#include <QPixmap>

#include "ui/icon/devezar_16.xpm"
#include "ui/icon/devezar_32.xpm"

namespace ui {

QIcon ProgramIcon() {
    QIcon icon;
    icon.addPixmap(QPixmap(devezar_32));
    icon.addPixmap(QPixmap(devezar_16));
    return icon;
}

}  // namespace ui
