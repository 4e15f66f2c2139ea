// SPDX-License-Identifier: MIT
// FileOpen1, the WRD position fix: the backed-up rewrite with every line passed through the
// @LOCATE fix. Only a file in which a command was rewritten counts; any other file keeps its bytes
// exactly as they were, line ends included. A file is read once first to see whether it holds a
// command to rewrite at all, so that one without any is neither copied nor written.
#include "core/backed_up_rewrite.h"
#include "core/continuing_ui.h"
#include "core/file_count.h"
#include "core/file_open.h"
#include "core/locate_fix.h"
#include "core/put_back.h"
#include "core/text_rules.h"

namespace core {

namespace {

// "変更ﾌｧｲﾙ数: <files>   変更数: ", to be followed by the change count.
std::u16string CountPrefix(const RunState& state) {
    return u"変更ﾌｧｲﾙ数: " + Decimal(state.FileCount) + u"   変更数: ";
}

std::u16string CountLine(const RunState& state, std::uint64_t changes) {
    return CountPrefix(state) + Decimal(static_cast<std::int64_t>(changes));
}

// A line that may hold a command is taken whole, since the fix needs its characters; the count
// line follows every rewrite.
class LocateLines : public LineHandler {
  public:
    // The file count stays as it is while the file is worked on, so only the change count at the
    // end of the count line has to be made anew for each rewritten command.
    explicit LocateLines(BatchContext& ctx) : ui_(ctx), countPrefix_(CountPrefix(ctx.State)) {}

    bool MoveLine(platform::LineReader& in, platform::LineWriter& out,
                  ProgressMetric& metric) override {
        std::string_view piece;
        bool endsLine = false;
        if (!in.ReadPiece(piece, endsLine)) return false;
        if (endsLine && piece.find('@') == std::string_view::npos) {
            // No command can start in a line without an "@": it goes through without a copy.
            metric.AddLine(piece.size());
            out.WritePiece(piece);
            out.EndLine();
            return true;
        }
        line_.assign(piece);
        while (!endsLine && in.ReadPiece(piece, endsLine)) line_.append(piece);
        metric.AddLine(line_.size());
        fix_.Apply(line_, [&] {
            ++changes_;
            countLine_.assign(countPrefix_);
            AppendDecimal(countLine_, changes_);
            ui_.SetCountLine(countLine_);
        });
        out.WriteLine(line_);
        return true;
    }

    bool Changes(platform::OpenedFile& file, ProgressMetric& metric) override {
        const auto input = file.ReadFromStart();
        platform::LineReader reader(*input);
        LocateFix fix;
        std::string line;
        while (reader.ReadLine(line)) {
            metric.AddLine(line.size());
            if (line.find('@') != std::string::npos && fix.Apply(line, [] {}) > 0) return true;
            metric.Update();
        }
        return false;
    }

    std::uint64_t changes() const { return changes_; }

  private:
    static void AppendDecimal(std::u16string& text, std::uint64_t value) {
        char16_t digits[20];
        std::size_t n = 0;
        do {
            digits[n++] = static_cast<char16_t>(u'0' + value % 10);
            value /= 10;
        } while (value != 0);
        while (n > 0) text += digits[--n];
    }

    ContinuingUi ui_;
    LocateFix fix_;
    std::string line_;
    std::uint64_t changes_ = 0;
    std::u16string countPrefix_;
    std::u16string countLine_;
};

}  // namespace

void FileOpen1(BatchContext& ctx, std::u16string& FName) {
    ContinuingUi ui(ctx);
    ui.SetFileLine(u"変更中のﾌｧｲﾙ: " + AsciiLower(FName));
    ui.SetCountLine(CountLine(ctx.State, 0));
    ui.ResetBar();

    LocateLines lines(ctx);
    RewriteResult result = RewriteThroughBackup(ctx, FName, lines);
    if (result.outcome != RewriteOutcome::Rewritten) return;

    // The first reading found a command, but another program may have changed the file since.
    if (lines.changes() == 0) {
        PutBackUnchanged(ctx, *result.file, *result.copy);
        return;
    }
    DropBackupUnlessKept(ctx, result);
    RaiseFileCount(ctx);
    ui.SetCountLine(CountLine(ctx.State, lines.changes()));
}

}  // namespace core
