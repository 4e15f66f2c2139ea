// SPDX-License-Identifier: MIT
#pragma once
// A timer with an interval in milliseconds that calls its Timer handler on the window thread
// while it is enabled. It has no geometry and nothing to show.
#include <QTimer>
#include <functional>

namespace forms {

class Timer {
  public:
    Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    int Interval() const { return timer_.interval(); }
    void SetInterval(int milliseconds);
    bool Enabled() const { return timer_.isActive(); }
    // Enabling starts a fresh interval; disabling stops the ticks at once.
    void SetEnabled(bool on);

    std::function<void()> TimerTick;

  private:
    QTimer timer_;
};

}  // namespace forms
