// Devezar for Windows: the run state, the pending error and the file-system view live as long as
// the program; the main window offers the batches.
#include <QApplication>

#include "core/run_state.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "ui/app_setup.h"
#include "ui/file_picker.h"
#include "ui/frm_wp.h"
#include "ui/message_boxes.h"

int main(int argc, char** argv) {
    ui::PrepareWindowSystem();
    QApplication app(argc, argv);
    ui::InstallAppDefaults(app);
    core::RunState state;
    platform::PendingError error;
    platform::HostFileSystem fs;
    ui::QtFilePicker picker;
    ui::frmWP main({state, fs, error, picker, ui::AppMessageBoxes(), {}, {}});
    main.Show();
    return QApplication::exec();
}
