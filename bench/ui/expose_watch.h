// SPDX-License-Identifier: MIT
#pragma once
// The end of a start-up as the start-up benchmarks see it: once the watched window is exposed and
// its first paint has run, the wall clock in nanoseconds since the epoch is printed and the event
// loop ends. The program and the minimal widget program share it, so that both are timed alike.
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <cstdio>

namespace bench {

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

}  // namespace bench
