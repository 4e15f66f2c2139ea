// SPDX-License-Identifier: MIT
// A signal recorded while a batch runs, as the handler of a front end records it: the engine
// puts the file it is rewriting back from its backup at the next piece, asks and begins nothing
// after it, and shows no report box at the end of the batch.
#include <gtest/gtest.h>

#include <csignal>

#include "core/backed_up_rewrite.h"
#include "core/rewrite_fixture.h"
#include "platform/interrupts.h"
#include "support/line_fixtures.h"

namespace {

using testing_support::Crlf;
using testing_support::RewriteTest;

std::string Lines(std::size_t count) {
    return testing_support::NumberedLines(count, "line ", "\r");
}

// The pass-through lines, with the signal arriving after line `at`.
class LinesInterruptedAt : public core::PassThroughLines {
  public:
    explicit LinesInterruptedAt(std::size_t at) : at_(at) {}
    bool MoveLine(platform::LineReader& in, platform::LineWriter& out,
                  core::ProgressMetric& metric) override {
        if (++lines_ == at_) platform::RecordInterrupt(SIGTERM);
        return PassThroughLines::MoveLine(in, out, metric);
    }

  private:
    std::size_t at_;
    std::size_t lines_ = 0;
};

class InterruptTest : public RewriteTest {
  protected:
    ~InterruptTest() override { platform::ForgetInterrupts(); }

    core::RewriteOutcome Rewrite(core::LineHandler& lines) {
        core::BatchContext ctx{state, ui, drives.Fs(), error};
        return core::RewriteThroughBackup(ctx, u"c:\\log.txt", lines).outcome;
    }
};

TEST_F(InterruptTest, TheFileInProgressIsPutBackOrLeftAsItWas) {
    // Several of the rewrite's pieces, so that the signal comes while the file is half written.
    const std::string original = Lines(400000);
    struct Case {
        const char* name;
        std::size_t at;  // the line after which the signal comes; 0: before the file
        bool oldBackup;  // the overwrite question would be asked
        core::RewriteOutcome outcome;
        bool backup;
    };
    const Case cases[] = {
        {"during the rewrite", 10, false, core::RewriteOutcome::Failed, true},
        {"before the file", 0, false, core::RewriteOutcome::LeftAlone, false},
        {"before the question", 0, true, core::RewriteOutcome::LeftAlone, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::ForgetInterrupts();
        error.Clear();
        ui.calls.clear();
        std::filesystem::remove(Host("log.bak"));
        Put("log.txt", original);
        if (c.oldBackup) Put("log.bak", "an older backup");
        if (c.at == 0) platform::RecordInterrupt(SIGINT);
        LinesInterruptedAt lines(c.at);
        EXPECT_EQ(Rewrite(lines), c.outcome);
        EXPECT_EQ(Get("log.txt"), original);
        EXPECT_EQ(Has("log.bak"), c.backup);
        if (c.oldBackup) {
            EXPECT_EQ(Get("log.bak"), "an older backup");
        }
        if (c.at > 0) {
            EXPECT_EQ(Get("log.bak"), original);
            EXPECT_EQ(PendingText().rfind("18 ", 0), 0U) << PendingText();
        } else {
            EXPECT_EQ(PendingText(), "none");
        }
        EXPECT_TRUE(ui.Only({"AskYesNo"}).empty()) << "a question after the signal";
    }
}

// Window services over which the signal comes halfway through the rewrite of big.txt.
class InterruptingUi : public testing_support::ScriptedUi {
  public:
    using ScriptedUi::ScriptedUi;
    void SetFileLine(const std::u16string& text) override {
        ScriptedUi::SetFileLine(text);
        armed_ = text.find(u"big.txt") != std::u16string::npos;
    }
    void SetBar(std::int16_t percent) override {
        ScriptedUi::SetBar(percent);
        if (armed_ && percent >= 50) platform::RecordInterrupt(SIGHUP);
    }

  private:
    bool armed_ = false;
};

TEST_F(InterruptTest, NoFileIsBegunAfterTheSignalAndNoReportIsShown) {
    const std::string big = Lines(400000);
    Put("a.txt", "a\r");
    Put("big.txt", big);
    Put("c.txt", "c\r");
    state.Mode = 2;
    InterruptingUi window(state);
    window.ShowProgress(u"改行ｺｰﾄﾞの変更");
    core::BatchContext ctx{state, window, drives.Fs(), error};
    std::u16string selection =
        std::u16string(u"c:\\") + u'\0' + u"a.txt" + u'\0' + u"big.txt" + u'\0' + u"c.txt";
    core::FileOpen(ctx, selection);
    EXPECT_EQ(Get("a.txt"), Crlf("a\r"));
    EXPECT_EQ(Get("big.txt"), big);
    EXPECT_EQ(Get("big.bak"), big);
    EXPECT_EQ(Get("c.txt"), "c\r");
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.bak", "a.txt", "big.bak", "big.txt", "c.txt"}));
    EXPECT_TRUE(window.Only({"ShowMessage"}).empty()) << "a box that nobody will answer";
    EXPECT_TRUE(window.reportedFailures.empty());
    EXPECT_FALSE(window.Only({"CloseProgress"}).empty()) << "the progress window stays open";
    EXPECT_EQ(PendingText().rfind("18 ", 0), 0U) << PendingText();
}

}  // namespace
