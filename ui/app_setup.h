#pragma once
// What every window of the program expects from the application before the first one loads:
// the Japanese proportional Gothic at 9 points as the default font, and Qt's Japanese translation,
// so that the standard buttons of message boxes and dialogs read in Japanese.
#include <QApplication>

namespace ui {

inline constexpr double kDefaultFontPoints = 9.0;

// Settings the window system reads when the application object is made; call it before that.
void PrepareWindowSystem();
void InstallAppDefaults(QApplication& app);

}  // namespace ui
