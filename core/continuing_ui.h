// SPDX-License-Identifier: MIT
#pragma once
// The window services as the procedures under continue-on-error call them: a call that fails
// becomes the pending error and the caller goes on with its next step, so that each call reads as
// a plain one. A call without an answer tells whether it was made; a question that could not be
// asked has no answer, and what the caller assumes then is the caller's rule.
//
// xyz does not run under the convention and calls UiServices itself.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/batch_context.h"

namespace core {

class ContinuingUi {
  public:
    ContinuingUi(UiServices& ui, platform::PendingError& error) : ui_(ui), error_(error) {}
    explicit ContinuingUi(BatchContext& ctx) : ContinuingUi(ctx.Ui, ctx.Error) {}

    bool ShowProgress(const std::u16string& caption);
    bool CloseProgress();
    bool SetFileLine(const std::u16string& text);
    bool SetCountLine(const std::u16string& text);
    bool ResetBar();
    bool SetBar(std::int16_t percent);
    std::optional<std::u16string> BarText();

    std::optional<std::int16_t> AskYesNo(const std::u16string& text);
    bool ShowMessage(const std::u16string& text, std::int16_t style,
                     const std::optional<std::u16string>& title = std::nullopt);
    bool ShowReport(const std::u16string& text, const std::vector<std::u16string>& failures);
    bool Beep();
    bool SetBusy(bool on);
    std::optional<bool> KeepBackup();
    bool RefreshMain();

    bool ChooseOutDir();

  private:
    UiServices& ui_;
    platform::PendingError& error_;
};

}  // namespace core
