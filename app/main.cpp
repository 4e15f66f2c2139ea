// SPDX-License-Identifier: MIT
// Devezar for Windows: the run state, the pending error and the file-system view live as long as
// the program; the main window offers the batches.
#include <QApplication>

#include "platform/process_setup.h"
#include "ui/app_setup.h"
#include "ui/signal_watch.h"

int main(int argc, char** argv) {
    platform::IgnoreFileSizeSignal();
    ui::PrepareWindowSystem();
    QApplication app(argc, argv);
    ui::InstallAppDefaults(app);
    const ui::SignalWatch signalWatch;
    ui::Program program;
    program.MainWindow().Show();
    return QApplication::exec();
}
