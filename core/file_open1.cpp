// SPDX-License-Identifier: MIT
// FileOpen1, the WRD position fix: the backed-up rewrite with every line passed through the
// @LOCATE fix. Only a file in which a command was rewritten counts; any other file keeps its bytes
// exactly as they were, line ends included. A file is read once first to see whether it holds a
// command to rewrite at all, so that one without any is neither copied nor written. A line is
// gathered from its first "@" on while it is short; a longer one streams through LongLineFix, so
// that no line costs more memory than kGathered and the fix's budget.
#include <functional>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "core/backed_up_rewrite.h"
#include "core/continuing_ui.h"
#include "core/file_count.h"
#include "core/file_open.h"
#include "core/file_record.h"
#include "core/line_pieces.h"
#include "core/locate_fix.h"
#include "core/long_line_fix.h"
#include "core/put_back.h"
#include "core/text_rules.h"
#include "platform/cp932.h"

namespace core {

namespace {

// The most of a line held at once: what is gathered from its first "@" on, and the values of
// commands that wait for their ")" on a line longer than that.
constexpr std::size_t kGathered = std::size_t{8} << 20;
constexpr std::size_t kWaitingBudget = std::size_t{8} << 20;

// "変更ﾌｧｲﾙ数: <files>   変更数: ", to be followed by the change count.
std::u16string CountPrefix(const RunState& state) {
    return u"変更ﾌｧｲﾙ数: " + Decimal(state.FileCount) + u"   変更数: ";
}

std::u16string CountLine(const RunState& state, std::uint64_t changes) {
    return CountPrefix(state) + Decimal(static_cast<std::int64_t>(changes));
}

// The lead byte that ends `piece` as a character of its own, whose trail byte (if it is one) is
// the first byte of the next piece; -1 when the piece ends with a whole character. `start` is where
// the piece's first character begins.
int WaitingLead(std::string_view piece, std::size_t start) {
    if (piece.size() <= start) return -1;
    const std::size_t last = piece.size() - 1;
    if (platform::cp932::BoundaryAtOrAfter(piece, start, last) != last) return -1;
    const auto b = static_cast<unsigned char>(piece[last]);
    return platform::cp932::IsLeadByte(b) ? b : -1;
}

// Reads the next line of `in`. The bytes of a line before its first "@" never change, so they
// are handed to `unchanged` as they are read; the line is gathered into `rest` only from the piece
// that holds that "@" on, since a command's comma and parenthesis may lie anywhere after it. True
// in `hasAt` when there is such a rest; `start` tells LocateFix where its first character begins;
// `whole` is false when the rest outgrew kGathered and the reader is still inside the line.
// False when the file has no further line.
bool ReadLineFromFirstAt(platform::LineReader& in, platform::LineBuffer& rest,
                         const std::function<void(std::string_view)>& unchanged, bool& hasAt,
                         std::size_t& start, bool& whole) {
    std::string_view piece;
    bool endsLine = false;
    if (!in.ReadPiece(piece, endsLine)) return false;
    start = 0;
    while (piece.find('@') == std::string_view::npos) {
        unchanged(piece);
        if (endsLine) {
            hasAt = false;
            return true;
        }
        const int lead = WaitingLead(piece, start);
        if (!in.ReadPiece(piece, endsLine)) {
            // The reader promised more of this line; a reader that breaks that promise ended it.
            piece = {};
            endsLine = true;
        }
        start = lead >= 0 && !piece.empty() &&
                        platform::cp932::IsPair(static_cast<unsigned char>(lead),
                                                static_cast<unsigned char>(piece[0]))
                    ? 1
                    : 0;
    }
    rest.clear();
    rest.append(piece);
    while (!endsLine && rest.size() < kGathered) {
        if (!in.ReadPiece(piece, endsLine)) break;
        rest.append(piece);
    }
    whole = endsLine || rest.size() < kGathered;
    hasAt = true;
    return true;
}

// The count line follows every rewrite.
class LocateLines : public LineHandler {
  public:
    // The file count stays as it is while the file is worked on, so only the change count at the
    // end of the count line has to be made anew for each rewritten command.
    explicit LocateLines(BatchContext& ctx) : ui_(ctx), countPrefix_(CountPrefix(ctx.State)) {}

    bool MoveLine(platform::LineReader& in, platform::LineWriter& out,
                  ProgressMetric& metric) override {
        bool hasAt = false;
        bool whole = true;
        std::size_t start = 0;
        const std::uint64_t lineNumber = linesRead_++;
        const auto passOn = [&](std::string_view piece) {
            metric.AddLine(piece.size());
            out.WritePiece(piece);
        };
        if (!ReadLineFromFirstAt(in, line_, passOn, hasAt, start, whole)) return false;
        if (!hasAt) {
            out.EndLine();
            return true;
        }
        const auto counted = [&] {
            ++changes_;
            countLine_.assign(countPrefix_);
            AppendDecimal(countLine_, changes_);
            ui_.SetCountLine(countLine_);
        };
        if (!whole) {
            LinePieces rest(line_.view(), false, in, [&](std::size_t n) { metric.AddLine(n); });
            LongLineFix(Backup().For(lineNumber), kWaitingBudget)
                .Apply(
                    rest, start, [&](std::string_view piece) { out.WritePiece(piece); }, counted);
            out.EndLine();
            return true;
        }
        metric.AddLine(line_.size());
        fix_.Apply(line_.data(), line_.size(), start, counted);
        out.WriteLine(line_.view());
        return true;
    }

    void ReadsFrom(platform::OpenedFile& copy) override { readAgain_.emplace(copy); }

    // The first reading holds no more of a line than the rewrite does: a long line without "@" is
    // only counted as it goes by.
    bool Changes(platform::OpenedFile& file, ProgressMetric& metric) override {
        return CountCommands(file, metric, true) > 0;
    }

    // The commands the rewrite would change; with `firstOnly` the reading stops at the first. A
    // long line is counted by the streaming fix with nothing written, reading the line again from
    // `file` itself, which this reading does not change.
    std::uint64_t CountCommands(platform::OpenedFile& file, ProgressMetric& metric,
                                bool firstOnly) {
        const auto input = file.ReadFromStart();
        platform::LineReader reader(*input);
        LocateFix fix;
        std::optional<LinesReadAgain> again;
        bool hasAt = false;
        bool whole = true;
        std::size_t start = 0;
        std::uint64_t found = 0;
        const auto count = [&](std::string_view piece) { metric.AddLine(piece.size()); };
        for (std::uint64_t line = 0; ReadLineFromFirstAt(reader, line_, count, hasAt, start, whole);
             ++line) {
            if (hasAt && !whole) {
                LinePieces rest(line_.view(), false, reader,
                                [&](std::size_t n) { metric.AddLine(n); });
                if (firstOnly) {
                    if (LongLineFix::Changes(rest, start)) return 1;
                } else {
                    if (!again) again.emplace(file);
                    found += LongLineFix(again->For(line), kWaitingBudget)
                                 .Apply(
                                     rest, start, [](std::string_view) {}, [] {});
                }
            } else if (hasAt) {
                metric.AddLine(line_.size());
                found +=
                    static_cast<std::uint64_t>(fix.Apply(line_.data(), line_.size(), start, [] {}));
                if (firstOnly && found > 0) return found;
            }
            metric.Update();
        }
        return found;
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

    // The rewrite tells the backup before the first line (see LineHandler::ReadsFrom).
    LinesReadAgain& Backup() {
        if (!readAgain_) throw std::logic_error("the WRD fix was not told its backup");
        return *readAgain_;
    }

    ContinuingUi ui_;
    LocateFix fix_;
    std::optional<LinesReadAgain> readAgain_;
    std::uint64_t linesRead_ = 0;
    platform::LineBuffer line_;
    std::uint64_t changes_ = 0;
    std::u16string countPrefix_;
    std::u16string countLine_;
};

}  // namespace

void FileOpen1(BatchContext& ctx, std::u16string& FName) {
    ContinuingUi ui(ctx);
    ui.SetFileLine(LabelledLower(u"変更中のﾌｧｲﾙ: ", FName));
    ui.SetCountLine(CountLine(ctx.State, 0));
    ui.ResetBar();

    LocateLines lines(ctx);
    RewriteResult result = RewriteThroughBackup(ctx, FName, lines);
    if (result.outcome == RewriteOutcome::WouldRewrite) {
        // A dry run counts the commands by reading the file through once more.
        std::uint64_t commands = 0;
        ProgressMetric metric(ctx, 0);
        platform::ContinueOnError(
            ctx.Error, [&] { commands = lines.CountCommands(*result.file, metric, false); });
        NoteChanged(ctx, commands);
        return;
    }
    if (result.outcome != RewriteOutcome::Rewritten) return;

    // The first reading found a command, but another program may have changed the file since.
    if (lines.changes() == 0) {
        PutBackUnchanged(ctx, *result.file, *result.copy);
        return;
    }
    DropBackupUnlessKept(ctx, result);
    RaiseFileCount(ctx);
    NoteChanged(ctx, lines.changes());
    ui.SetCountLine(CountLine(ctx.State, lines.changes()));
}

}  // namespace core
