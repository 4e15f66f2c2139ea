// SPDX-License-Identifier: MIT
// Start-up to the main window on the screen: sets up the program as it starts, shows the main
// window and prints, when the window system first exposes it and it has been painted, the wall
// clock in nanoseconds since the epoch; the script that started it takes the difference.
// With --stages it also prints to standard error how long each step of the start-up took.
#include <QApplication>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "ui/app_setup.h"
#include "ui/frm_wp.h"

namespace {

// The steps of the start-up, timed from the first of them.
class Stages {
  public:
    explicit Stages(bool on) : on_(on) { last_ = std::chrono::steady_clock::now(); }
    void Done(const char* step) {
        const auto now = std::chrono::steady_clock::now();
        if (on_)
            std::fprintf(stderr, "%-32s %6.1f ms\n", step,
                         std::chrono::duration<double, std::milli>(now - last_).count());
        last_ = now;
    }

  private:
    bool on_;
    std::chrono::steady_clock::time_point last_;
};

// Watches the application's events for the first expose of `window`'s native window. It watches
// from the application rather than the native window, since making that window early (to watch
// it) would change the start-up: the load handler's hourglass pointer would then be loaded for a
// window that is not on the screen yet, which the program never does.
class ExposeWatch : public QObject {
  public:
    explicit ExposeWatch(QWidget* window) : window_(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && watched == window_->windowHandle() &&
            static_cast<QWindow*>(watched)->isExposed() && !seen_) {
            seen_ = true;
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

  private:
    QWidget* window_;
    bool seen_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    Stages stages(argc > 1 && std::strcmp(argv[1], "--stages") == 0);
    ui::PrepareWindowSystem();
    QApplication app(argc, argv);
    stages.Done("application object");
    ui::InstallAppDefaults(app);
    stages.Done("font and translation");
    ui::Program program;
    stages.Done("main window made");
    ui::frmWP& main = program.MainWindow();
    ExposeWatch watch(main.Me.window());
    app.installEventFilter(&watch);
    main.Show();
    stages.Done("load handler and show");
    const int result = QApplication::exec();
    stages.Done("until exposed and painted");
    return result;
}
