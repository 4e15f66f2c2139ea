// SPDX-License-Identifier: MIT
#include "support/scripted_ui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "platform/errors.h"
#include "support/call_names.h"

namespace testing_support {

// Turns window-service calls into text records, keeps a model of the progress window and answers
// questions from values the test sets beforehand. The overrides go through Record before they
// change that model, so a call scripted to throw still leaves its entry but changes nothing else.
// Only and WithoutBarText then filter the records by name.
std::string Utf8(const std::u16string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // A high surrogate counts as half of a pair only when a low one follows; alone, it falls
        // through to the three-byte branch as it stands.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600; the ++i consumes the low half,
            // so the loop doesn't encode it again.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            // U+5909 becomes E5 A4 89: the top 4 bits, then two groups of 6.
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

namespace {

using Call = ScriptedUi::Call;

// Used in both directions, by NameOf to write records and by Only to check names, so a new Call
// needs its entry here.
constexpr std::array kCallNames{
    CallName<Call>{Call::ShowProgress, "ShowProgress"},
    CallName<Call>{Call::CloseProgress, "CloseProgress"},
    CallName<Call>{Call::SetFileLine, "SetFileLine"},
    CallName<Call>{Call::SetCountLine, "SetCountLine"},
    CallName<Call>{Call::ResetBar, "ResetBar"},
    CallName<Call>{Call::SetBar, "SetBar"},
    CallName<Call>{Call::BarText, "BarText"},
    CallName<Call>{Call::AskYesNo, "AskYesNo"},
    CallName<Call>{Call::ShowMessage, "ShowMessage"},
    CallName<Call>{Call::Beep, "Beep"},
    CallName<Call>{Call::SetBusy, "SetBusy"},
    CallName<Call>{Call::KeepBackup, "KeepBackup"},
    CallName<Call>{Call::RefreshMain, "RefreshMain"},
    CallName<Call>{Call::ChooseOutDir, "ChooseOutDir"},
};

}  // namespace

std::string ScriptedUi::NameOf(Call call) {
    return NameIn(kCallNames, call);
}

std::vector<std::string> ScriptedUi::Only(const std::set<std::string>& names) const {
    // Without this check a misspelt name would just match nothing, and a test expecting no such
    // calls would pass.
    for (const std::string& name : names) {
        EXPECT_TRUE(IsNameIn(kCallNames, name)) << "ScriptedUi records no \"" << name << "\"";
    }
    std::vector<std::string> out;
    for (const auto& call : calls) {
        // The name ends at the first colon, so colons in the arguments do no harm; without one,
        // find gives npos and substr takes the whole entry.
        if (names.count(call.substr(0, call.find(':')))) out.push_back(call);
    }
    return out;
}

std::vector<std::string> ScriptedUi::WithoutBarText() const {
    std::vector<std::string> out;
    for (const auto& call : calls) {
        if (call != "BarText") out.push_back(call);
    }
    return out;
}

// hasArgs is separate from args so that an empty text still leaves its colon: SetFileLine of "" is
// recorded as "SetFileLine:".
void ScriptedUi::Record(Call call, const std::string& args, bool hasArgs) {
    const std::string name = NameOf(call);
    calls.push_back(hasArgs ? name + ":" + args : name);
    if (failing.count(call)) {
        throw platform::PlatformError(platform::ErrorNumber::DeviceIo, u"scripted failure");
    }
}

void ScriptedUi::ShowProgress(const std::u16string& caption) {
    Record(Call::ShowProgress, Utf8(caption), true);
    progressShown = true;
    fileLine = countLine = u":";
    barText = u"0%";
}

void ScriptedUi::CloseProgress() {
    Record(Call::CloseProgress);
    progressShown = false;
}

void ScriptedUi::SetFileLine(const std::u16string& text) {
    Record(Call::SetFileLine, Utf8(text), true);
    EXPECT_TRUE(progressShown) << "SetFileLine outside the progress window's life";
    fileLine = text;
}

void ScriptedUi::SetCountLine(const std::u16string& text) {
    Record(Call::SetCountLine, Utf8(text), true);
    EXPECT_TRUE(progressShown) << "SetCountLine outside the progress window's life";
    countLine = text;
}

void ScriptedUi::ResetBar() {
    Record(Call::ResetBar);
    barText = u"0%";
}

void ScriptedUi::SetBar(std::int16_t percent) {
    Record(Call::SetBar, std::to_string(percent), true);
    EXPECT_TRUE(progressShown) << "SetBar outside the progress window's life";
    const std::string digits = std::to_string(percent) + "%";
    // The digits, sign and "%" are ASCII, so widening char by char is exact: 47 becomes u"47%".
    barText.assign(digits.begin(), digits.end());
}

std::u16string ScriptedUi::BarText() {
    Record(Call::BarText);
    return barText;
}

std::int16_t ScriptedUi::AskYesNo(const std::u16string& text) {
    Record(Call::AskYesNo, Utf8(text), true);
    // ADD_FAILURE marks the test failed but doesn't stop it, so an answer is still needed for the
    // caller to go on.
    if (yesNoAnswers.empty()) {
        ADD_FAILURE() << "unscripted question: " << Utf8(text);
        return core::kAnswerNo;
    }
    const std::int16_t answer = yesNoAnswers.front();
    yesNoAnswers.pop_front();
    return answer;
}

void ScriptedUi::ShowMessage(const std::u16string& text, std::int16_t style,
                             const std::optional<std::u16string>& title) {
    Record(Call::ShowMessage,
           Utf8(text) + "|" + std::to_string(style) + "|" + (title ? Utf8(*title) : ""), true);
}

void ScriptedUi::ShowReport(const std::u16string& text,
                            const std::vector<std::u16string>& failures) {
    // Stored before ShowMessage runs, so the list is kept even when ShowMessage is scripted to
    // throw.
    reportedFailures.push_back(failures);
    ShowMessage(text, core::style::Plain, std::nullopt);
}

void ScriptedUi::Beep() {
    Record(Call::Beep);
}

void ScriptedUi::SetBusy(bool on) {
    Record(Call::SetBusy, on ? "true" : "false", true);
    busy = on;
}

bool ScriptedUi::KeepBackup() {
    Record(Call::KeepBackup);
    return keepBackup;
}

void ScriptedUi::RefreshMain() {
    Record(Call::RefreshMain);
}

void ScriptedUi::ChooseOutDir() {
    Record(Call::ChooseOutDir);
    // Goes into the RunState given to the constructor, which must outlive this object. Without an
    // answer, an earlier choice is overwritten with ""; a scripted failure leaves it alone.
    state_.DirChoice = outDirAnswer.value_or(u"");
}

}  // namespace testing_support
