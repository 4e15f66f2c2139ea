// SPDX-License-Identifier: MIT
// Start-up to the main window on the screen: sets up the program as it starts, shows the main
// window and prints, when the window system first exposes it and it has been painted, the wall
// clock in nanoseconds since the epoch; the script that started it takes the difference.
#include <QApplication>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <cstdio>

#include "ui/app_setup.h"
#include "ui/frm_wp.h"

namespace {

class ExposeWatch : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            // The paint that the expose asks for runs before queued calls.
            QTimer::singleShot(0, [] {
                const auto now = std::chrono::system_clock::now().time_since_epoch();
                std::printf("%lld\n",
                            static_cast<long long>(
                                std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
                QCoreApplication::exit(0);
            });
        }
        return false;
    }
};

}  // namespace

int main(int argc, char** argv) {
    ui::PrepareWindowSystem();
    QApplication app(argc, argv);
    ui::InstallAppDefaults(app);
    ui::Program program;
    ui::frmWP& main = program.MainWindow();
    ExposeWatch watch;
    main.Me.window()->winId();  // makes the native window, so that its events can be watched
    main.Me.window()->windowHandle()->installEventFilter(&watch);
    main.Show();
    return QApplication::exec();
}
