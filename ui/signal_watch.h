// SPDX-License-Identifier: MIT
#pragma once
// Ends the window program by a caught SIGINT, SIGTERM or SIGHUP (a logout sends the last two) in
// the way that keeps the user's files whole.
//
// The signal is recorded by the platform's handler, which also wakes the event loop through a
// pipe. Outside a batch the program ends at once, by that signal. During a batch the engine stops
// at its next safe point (the file in progress finished or put back from its backup, no new file
// begun, no report box for the interruption); an overwrite question or message box that is open
// meanwhile is answered No or closed, since nobody may be left to answer it; once the batch is over
// the program ends by the signal.
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

namespace ui {

class SignalWatch : public QObject {
  public:
    // Starts recording the signals. Made once, after the application object.
    SignalWatch();

  private:
    void Noticed();
    void WhileBatchEnds();

    QSocketNotifier notifier_;
    QTimer batchEnd_;
};

// Answers the open message box as nobody at the screen can: No to a question, OK to a message.
// False when no message box is open.
bool AnswerOpenBox();

}  // namespace ui
