// SPDX-License-Identifier: MIT
#include "ui/forms/timer.h"

namespace forms {

// Passes a QTimer's timeouts to TimerTick, which is looked up at each tick, so it may be set later
// or left empty.
Timer::Timer() {
    timer_.setTimerType(Qt::CoarseTimer);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
        if (TimerTick) TimerTick();
    });
}

void Timer::SetInterval(int milliseconds) {
    timer_.setInterval(milliseconds);
}

void Timer::SetEnabled(bool on) {
    if (on) {
        timer_.start();
    } else {
        timer_.stop();
    }
}

}  // namespace forms
