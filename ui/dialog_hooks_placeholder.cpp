// Stand-ins until the output-directory dialog and the About box exist: the dialog answers as if it
// had been cancelled, and the About box shows nothing.
#include "ui/dialog_hooks.h"

namespace ui {

void RunOutputDirectoryDialog(core::RunState& state, platform::FileSystem&, platform::PendingError&,
                              QWidget*) {
    state.DirChoice.clear();
}

void RunAboutBox(QWidget*) {}

}  // namespace ui
