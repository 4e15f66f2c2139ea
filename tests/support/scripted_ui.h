// SPDX-License-Identifier: MIT
#pragma once
// Window services for tests: every call is recorded in order with its arguments, and the questions
// are answered from a script. Any call can be made to fail, to test how the core skips it.
#include <deque>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/run_state.h"

namespace testing_support {

// UTF-16 to UTF-8, for readable expectations and failure output.
std::string Utf8(const std::u16string& text);

class ScriptedUi : public core::UiServices {
  public:
    // The window services, one per method, to name the ones that fail.
    enum class Call {
        ShowProgress,
        CloseProgress,
        SetFileLine,
        SetCountLine,
        ResetBar,
        SetBar,
        BarText,
        AskYesNo,
        ShowMessage,
        Beep,
        SetBusy,
        KeepBackup,
        RefreshMain,
        ChooseOutDir,
    };
    // The name the record gives the call ("SetBar").
    static std::string NameOf(Call call);

    explicit ScriptedUi(core::RunState& state) : state_(state) {}

    // --- the script ----------------------------------------------------------------------------
    std::deque<std::int16_t> yesNoAnswers;  // an unscripted question fails the test and answers No
    bool keepBackup = true;
    std::optional<std::u16string> outDirAnswer;  // left in DirChoice by ChooseOutDir; none: ""
    std::set<Call> failing;                      // the calls that throw a PlatformError (DeviceIo)

    // --- the record ----------------------------------------------------------------------------
    // One entry per call: the name, then ":" and the arguments joined by "|" when it has any,
    // e.g. "SetCountLine:変更ﾌｧｲﾙ数: 0", "SetBar:47", "ShowMessage:text|16|", "ResetBar".
    std::vector<std::string> calls;

    // The recorded calls whose names are among `names`, in order; a name that is not one of Call's
    // fails the test.
    std::vector<std::string> Only(const std::set<std::string>& names) const;
    // The recorded calls without the chatty progress ones (BarText).
    std::vector<std::string> WithoutBarText() const;

    // The failures handed over with each end-of-batch report (ShowReport, recorded as the
    // ShowMessage it shows).
    std::vector<std::vector<std::u16string>> reportedFailures;

    // What the progress window shows now.
    std::u16string fileLine, countLine, barText = u"0%";
    bool progressShown = false;
    bool busy = false;

    void ShowProgress(const std::u16string& caption) override;
    void CloseProgress() override;
    void SetFileLine(const std::u16string& text) override;
    void SetCountLine(const std::u16string& text) override;
    void ResetBar() override;
    void SetBar(std::int16_t percent) override;
    std::u16string BarText() override;
    std::int16_t AskYesNo(const std::u16string& text) override;
    void ShowMessage(const std::u16string& text, std::int16_t style,
                     const std::optional<std::u16string>& title) override;
    void ShowReport(const std::u16string& text,
                    const std::vector<std::u16string>& failures) override;
    void Beep() override;
    void SetBusy(bool on) override;
    bool KeepBackup() override;
    void RefreshMain() override;
    void ChooseOutDir() override;

  private:
    void Record(Call call, const std::string& args = {}, bool hasArgs = false);

    core::RunState& state_;
};

}  // namespace testing_support
