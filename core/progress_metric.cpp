// SPDX-License-Identifier: MIT
#include "core/progress_metric.h"

#include <cmath>
#include <optional>
#include <string>

#include "core/continuing_ui.h"
#include "core/text_rules.h"

namespace core {

ProgressMetric::ProgressMetric(BatchContext& ctx, std::uint64_t sizeMark)
    : ctx_(ctx), sizeMark_(sizeMark) {}

std::int16_t ProgressMetric::Percentage(std::uint64_t bytesSoFar, std::uint64_t sizeMark) {
    // A file that grew while it was read can pass its size mark; the bar never shows more than
    // the 16-bit value can hold.
    if (sizeMark == 0) return 100;
    const double ratio = static_cast<double>(bytesSoFar) / static_cast<double>(sizeMark) * 100.0;
    const double rounded = std::nearbyint(ratio);  // the default rounding mode: ties to even
    if (rounded > 32767.0) return 32767;
    return static_cast<std::int16_t>(rounded);
}

void ProgressMetric::Rewind() {
    held_ = true;
    holdUntil_ = updatedBytes_;
    bytesSoFar_ = 0;
    updatedBytes_ = 0;
}

void ProgressMetric::Update() {
    if (held_) {
        if (bytesSoFar_ <= holdUntil_) return;
        held_ = false;
    }
    updatedBytes_ = bytesSoFar_;
    const std::int16_t percent = Percentage(bytesSoFar_, sizeMark_);
    // Only the bar's own calls change its text, so once the bar is known to show a percentage
    // there is nothing to compare: the same one costs no window call, another only the setting.
    if (shownKnown_ && percent == shown_) return;
    ContinuingUi ui(ctx_);
    bool done = false;
    if (shownKnown_) {
        done = ui.SetBar(percent);
    } else {
        const std::optional<std::u16string> bar = ui.BarText();
        done = bar.has_value();
        if (done && Decimal(percent) + u"%" != *bar) done = ui.SetBar(percent);
    }
    shownKnown_ = done;
    shown_ = percent;
}

void ProgressMetric::Finish() {
    ContinuingUi(ctx_).SetBar(100);
}

}  // namespace core
