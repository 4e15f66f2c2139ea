// SPDX-License-Identifier: MIT
#include "ui/error_report.h"

#include "core/run_state.h"

namespace ui {

void ReportPendingError(platform::PendingError& error, MessageBoxes& boxes, QWidget* parent) {
    if (!error.IsPending()) return;
    // The text is copied first: clearing must not depend on the box leaving the error alone.
    const std::u16string description = error.Description();
    boxes.Show(parent, description, core::style::Plain, std::nullopt);
    error.Clear();
}

}  // namespace ui
