// Stand-in until the About box exists: it shows nothing.
#include "ui/dialog_hooks.h"

namespace ui {

void RunAboutBox(QWidget*) {}

}  // namespace ui
