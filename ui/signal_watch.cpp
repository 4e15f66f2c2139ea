// SPDX-License-Identifier: MIT
#include "ui/signal_watch.h"

#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

#include "platform/interrupts.h"

namespace ui {

namespace {

constexpr int kBatchEndPollMs = 50;

int WakeDescriptor() {
    platform::RecordInterrupts();
    return platform::InterruptWakeDescriptor();
}

}  // namespace

SignalWatch::SignalWatch() : notifier_(WakeDescriptor(), QSocketNotifier::Read) {
    connect(&notifier_, &QSocketNotifier::activated, this, [this] { Noticed(); });
    batchEnd_.setInterval(kBatchEndPollMs);
    connect(&batchEnd_, &QTimer::timeout, this, [this] { WhileBatchEnds(); });
}

void SignalWatch::Noticed() {
    char bytes[64];
    while (::read(static_cast<int>(notifier_.socket()), bytes, sizeof bytes) > 0) {
    }
    if (platform::InterruptSignal() == 0) return;
    if (!platform::IsBatchUnderway()) platform::EndBySignal(platform::InterruptSignal());
    AnswerOpenBox();
    batchEnd_.start();
}

// The engine finishes the file or puts it back by itself; what is left here is a box shown on the
// way out and the end of the program once the batch has returned.
void SignalWatch::WhileBatchEnds() {
    if (platform::IsBatchUnderway()) {
        AnswerOpenBox();
        return;
    }
    platform::EndBySignal(platform::InterruptSignal());
}

bool AnswerOpenBox() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return false;
    QAbstractButton* answer = box->button(QMessageBox::No);
    if (answer == nullptr) answer = box->button(QMessageBox::Ok);
    if (answer != nullptr) {
        answer->click();
    } else {
        box->reject();
    }
    return true;
}

}  // namespace ui
