// SPDX-License-Identifier: MIT
// The floor of start-up: a QApplication and one empty widget, shown and watched as startup_bench
// watches the main window; prints the wall clock in nanoseconds since the epoch when the window
// has been exposed and painted. With --text the widget holds one line of Japanese text in the
// program's font, which adds what any window with text pays: the font database and the font.
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

class ExposeWatch : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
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
    QApplication app(argc, argv);
    QWidget window;
    window.resize(504, 206);
    if (argc > 1 && std::strcmp(argv[1], "--text") == 0) {
        QApplication::setFont(QFont(QStringLiteral("IPAPGothic"), 9));
        auto* label =
            new QLabel(QStringLiteral("ﾍｯﾀﾞﾌｧｲﾙ作成 補足説明を別のﾌｧｲﾙに書き込みます"), &window);
        label->move(8, 8);
    }
    ExposeWatch watch;
    window.winId();
    window.windowHandle()->installEventFilter(&watch);
    window.show();
    return QApplication::exec();
}
