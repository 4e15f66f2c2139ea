// SPDX-License-Identifier: MIT
#pragma once
// The report at the end of a load handler or a step: the pending error's description in a plain
// message box with the application title, after which the error is cleared.
#include <QWidget>

#include "platform/errors.h"
#include "ui/message_boxes.h"

namespace ui {

void ReportPendingError(platform::PendingError& error, MessageBoxes& boxes, QWidget* parent);

}  // namespace ui
