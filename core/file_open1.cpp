// FileOpen1, the WRD position fix: the backed-up rewrite with every line passed through the
// @LOCATE fix. Only a file in which a command was rewritten counts; any other file is put back
// from its backup exactly as it was, line ends included.
#include "core/backed_up_rewrite.h"
#include "core/file_count.h"
#include "core/file_open.h"
#include "core/locate_fix.h"
#include "core/put_back.h"
#include "core/text_rules.h"

namespace core {

namespace {

std::u16string CountLine(const RunState& state, std::uint64_t changes) {
    return u"変更ﾌｧｲﾙ数: " + Decimal(state.FileCount) + u"   変更数: " +
           Decimal(static_cast<std::int64_t>(changes));
}

// Whole lines, since the fix needs the line's characters; the count line follows every rewrite.
class LocateLines : public LineHandler {
  public:
    explicit LocateLines(BatchContext& ctx) : ctx_(ctx) {}

    bool MoveLine(platform::LineReader& in, platform::LineWriter& out,
                  ProgressMetric& metric) override {
        if (!in.ReadLine(line_)) return false;
        metric.AddLine(line_.size());
        fix_.Apply(line_, [&] {
            ++changes_;
            platform::ContinueOnError(
                ctx_.Error, [&] { ctx_.Ui.SetCountLine(CountLine(ctx_.State, changes_)); });
        });
        out.WriteLine(line_);
        return true;
    }

    std::uint64_t changes() const { return changes_; }

  private:
    BatchContext& ctx_;
    LocateFix fix_;
    std::string line_;
    std::uint64_t changes_ = 0;
};

}  // namespace

void FileOpen1(BatchContext& ctx, std::u16string& FName) {
    using platform::ContinueOnError;
    ContinueOnError(ctx.Error, [&] { ctx.Ui.SetFileLine(u"変更中のﾌｧｲﾙ: " + FName); });
    ContinueOnError(ctx.Error, [&] { ctx.Ui.SetCountLine(CountLine(ctx.State, 0)); });
    ContinueOnError(ctx.Error, [&] { ctx.Ui.ResetBar(); });

    LocateLines lines(ctx);
    const RewriteResult result = RewriteThroughBackup(ctx, FName, lines);
    if (result.outcome != RewriteOutcome::Rewritten) return;

    if (lines.changes() == 0) {
        PutBackUnchanged(ctx, FName, result.backup);
        return;
    }
    DropBackupUnlessKept(ctx, result.backup);
    RaiseFileCount(ctx);
    ContinueOnError(ctx.Error, [&] { ctx.Ui.SetCountLine(CountLine(ctx.State, lines.changes())); });
}

}  // namespace core
