// SPDX-License-Identifier: MIT
// The window services under continue-on-error: each call reaches the window services with its
// arguments and hands back its answer; a call that fails leaves its failure pending, gives no
// answer, and the next call is made all the same.
#include "core/continuing_ui.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/batch_fixture.h"

namespace {

using Call = testing_support::ScriptedUi::Call;

// One row of the table that both loop tests walk: the service to make fail, the call to make, and
// the log entry it must leave.
struct CallCase {
    Call call;
    // Calls that return an optional are reduced with has_value(), so an answer of No or false
    // still counts as made.
    std::function<bool(core::ContinuingUi&)> make;  // true when the call was made
    // The service's name, then a colon and the arguments joined by "|": ShowMessage(u"text", 16,
    // u"title") gives "ShowMessage:text|16|title". It also labels the row in a failure trace.
    std::string recorded;
};

const CallCase kCalls[] = {
    {Call::ShowProgress, [](core::ContinuingUi& ui) { return ui.ShowProgress(u"見出し"); },
     "ShowProgress:見出し"},
    {Call::CloseProgress, [](core::ContinuingUi& ui) { return ui.CloseProgress(); },
     "CloseProgress"},
    {Call::SetFileLine, [](core::ContinuingUi& ui) { return ui.SetFileLine(u"a.txt"); },
     "SetFileLine:a.txt"},
    {Call::SetCountLine, [](core::ContinuingUi& ui) { return ui.SetCountLine(u"3"); },
     "SetCountLine:3"},
    {Call::ResetBar, [](core::ContinuingUi& ui) { return ui.ResetBar(); }, "ResetBar"},
    {Call::SetBar, [](core::ContinuingUi& ui) { return ui.SetBar(47); }, "SetBar:47"},
    {Call::BarText, [](core::ContinuingUi& ui) { return ui.BarText().has_value(); }, "BarText"},
    {Call::AskYesNo, [](core::ContinuingUi& ui) { return ui.AskYesNo(u"上書き？").has_value(); },
     "AskYesNo:上書き？"},
    {Call::ShowMessage,
     [](core::ContinuingUi& ui) { return ui.ShowMessage(u"text", 16, u"title"); },
     "ShowMessage:text|16|title"},
    // The scripted report is shown, and fails, as the plain message box it is.
    {Call::ShowMessage,
     [](core::ContinuingUi& ui) {
         // The list of failures does not show in the recorded text, which has only the message, a
         // 0 and an empty title; the list is checked through reportedFailures in a later test.
         return ui.ShowReport(u"report", {u"one", u"report"});
     },
     "ShowMessage:report|0|"},
    {Call::Beep, [](core::ContinuingUi& ui) { return ui.Beep(); }, "Beep"},
    {Call::SetBusy, [](core::ContinuingUi& ui) { return ui.SetBusy(true); }, "SetBusy:true"},
    {Call::KeepBackup, [](core::ContinuingUi& ui) { return ui.KeepBackup().has_value(); },
     "KeepBackup"},
    {Call::RefreshMain, [](core::ContinuingUi& ui) { return ui.RefreshMain(); }, "RefreshMain"},
    {Call::ChooseOutDir, [](core::ContinuingUi& ui) { return ui.ChooseOutDir(); }, "ChooseOutDir"},
};

// The scripted services (`ui`) and the continuing ones over them (`continuing`).
struct Services : testing_support::UiParts {
    // Works on the inherited ui and error, which exist before this member is built; the tests
    // change both afterwards and expect the calls to see it.
    core::ContinuingUi continuing{ui, error};

    Services() {
        // Each row runs alone, so calls such as SetBar come with no ShowProgress before them.
        ui.progressShown = true;
        ui.yesNoAnswers = {core::kAnswerYes};
    }
};

TEST(ContinuingUi, EachCallReachesTheServicesWithItsArguments) {
    for (const CallCase& c : kCalls) {
        SCOPED_TRACE(c.recorded);
        // Built anew for each row, so neither the call log nor a pending failure carries over.
        Services s;
        EXPECT_TRUE(c.make(s.continuing));
        EXPECT_FALSE(s.error.IsPending());
        // Comparing the whole log also proves that no second call was made.
        EXPECT_EQ(s.ui.calls, std::vector<std::string>{c.recorded});
    }
}

TEST(ContinuingUi, AFailedCallIsPendingAndTheNextOneIsMade) {
    for (const CallCase& c : kCalls) {
        SCOPED_TRACE(c.recorded);
        Services s;
        s.ui.failing = {c.call};
        EXPECT_FALSE(c.make(s.continuing));
        ASSERT_TRUE(s.error.IsPending());
        EXPECT_EQ(s.error.Number(), platform::ErrorNumber::DeviceIo);
        s.error.Clear();
        // Beep stays in the failing set during its own row, so it cannot serve there as the next
        // call that succeeds.
        if (c.call != Call::Beep) {
            EXPECT_TRUE(s.continuing.Beep());
            // The failed call is in the log too, so the SetBar row expects "SetBar:47" and then
            // "Beep".
            EXPECT_EQ(s.ui.calls, (std::vector<std::string>{c.recorded, "Beep"}));
        }
    }
}

TEST(ContinuingUi, AnswersAreHandedBackAsTheServicesGaveThem) {
    Services s;
    s.ui.yesNoAnswers = {core::kAnswerNo};
    s.ui.keepBackup = false;
    s.ui.barText = u"12%";
    EXPECT_EQ(s.continuing.AskYesNo(u"?"), std::optional<std::int16_t>(core::kAnswerNo));
    // An optional holding false differs from an empty one, which would mean that the call failed.
    EXPECT_EQ(s.continuing.KeepBackup(), std::optional<bool>(false))
        << "a No is an answer, not a failure";
    EXPECT_EQ(s.continuing.BarText(), std::optional<std::u16string>(u"12%"));
    EXPECT_TRUE(s.continuing.ShowReport(u"b", {u"a", u"b"}));
    EXPECT_EQ(s.ui.reportedFailures, (std::vector<std::vector<std::u16string>>{{u"a", u"b"}}));
    EXPECT_FALSE(s.error.IsPending());
}

TEST(ContinuingUi, AFailedCallReplacesAnEarlierPendingFailure) {
    Services s;
    // Set directly, with a number other than the DeviceIo of scripted failures, so the checks
    // below can tell which failure is pending.
    s.error.Set(platform::PlatformError(platform::ErrorNumber::PathNotFound));
    EXPECT_TRUE(s.continuing.Beep());
    EXPECT_EQ(s.error.Number(), platform::ErrorNumber::PathNotFound)
        << "a call that is made clears nothing";
    s.ui.failing = {Call::RefreshMain};
    EXPECT_FALSE(s.continuing.RefreshMain());
    EXPECT_EQ(s.error.Number(), platform::ErrorNumber::DeviceIo);
}

}  // namespace
