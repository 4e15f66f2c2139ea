// SPDX-License-Identifier: MIT
#pragma once
// The state that a batch and the windows share, and the window services the core calls.
//
// RunState is one plain record, created with every field zero or empty when the program starts and
// never saved. UiServices is the table of window operations; the core reaches the user only through
// it, so the whole batch logic runs without a window given any implementation. An operation of
// UiServices may throw platform::PlatformError; the core treats that as a failed step.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace core {

struct RunState {
    std::int16_t Mode = 0;       // a core::mode (core/operations.h); 0 before the first batch
    std::u16string LastDir;      // directory of the last file selection
    std::u16string OutDir;       // output directory of header files, ends with a backslash
    std::int16_t FileCount = 0;  // files changed or header files created in this batch
    std::u16string DirChoice;    // outcome of the output-directory dialog; "G" if none is needed
};

// Message box styles and answers, as the original message box numbered them.
namespace style {
inline constexpr std::int16_t Plain = 0;
inline constexpr std::int16_t Stop = 16;
inline constexpr std::int16_t YesNoQuestion = 36;
inline constexpr std::int16_t Exclamation = 48;
inline constexpr std::int16_t Information = 64;
}  // namespace style
inline constexpr std::int16_t kAnswerYes = 6;
inline constexpr std::int16_t kAnswerNo = 7;

class UiServices {
  public:
    virtual ~UiServices() = default;

    // Progress window.
    virtual void ShowProgress(const std::u16string& caption) = 0;
    virtual void CloseProgress() = 0;
    virtual void SetFileLine(const std::u16string& text) = 0;
    virtual void SetCountLine(const std::u16string& text) = 0;
    virtual void ResetBar() = 0;
    virtual void SetBar(std::int16_t percent) = 0;
    virtual std::u16string BarText() = 0;

    // Main window.
    virtual std::int16_t AskYesNo(const std::u16string& text) = 0;
    // Without a title the box shows the application title.
    virtual void ShowMessage(const std::u16string& text, std::int16_t style,
                             const std::optional<std::u16string>& title = std::nullopt) = 0;
    // The end-of-batch report of the pending error: `text` is its description, `failures` every
    // failure of the batch, oldest first (the last is the pending one). Windows that can show more
    // than one line of detail offer the whole list with the report; the text stays as it is.
    virtual void ShowReport(const std::u16string& text,
                            const std::vector<std::u16string>& /*failures*/) {
        ShowMessage(text, style::Plain, std::nullopt);
    }
    virtual void Beep() = 0;
    virtual void SetBusy(bool on) = 0;
    virtual bool KeepBackup() = 0;
    virtual void RefreshMain() = 0;

    // Output-directory dialog; the outcome is left in RunState::DirChoice.
    virtual void ChooseOutDir() = 0;
};

}  // namespace core
