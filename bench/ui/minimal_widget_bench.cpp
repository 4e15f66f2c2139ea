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

#include "bench/ui/expose_watch.h"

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
    bench::ExposeWatch watch;
    window.winId();
    window.windowHandle()->installEventFilter(&watch);
    window.show();
    return QApplication::exec();
}
