// SPDX-License-Identifier: MIT
// FileOpen3, the header file extraction: a two-state scan over one communication log.
//
// Outside a block the scan looks for the start line; inside one it copies every line, byte for
// byte, into the temporary file and derives a name from it, until an end line closes the block and
// the temporary file is renamed to the header file's name. Only the current line and the name
// derived so far are held in memory; a line too long to be held is streamed through. Steps run
// under continue-on-error, except that a log that cannot be read ends its scan: the temporary file
// is closed, what the log made is synced, and the batch goes on.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/continuing_ui.h"
#include "core/file_count.h"
#include "core/file_open.h"
#include "core/file_record.h"
#include "core/header_failure.h"
#include "core/header_lines.h"
#include "core/header_name.h"
#include "core/header_output.h"
#include "core/header_target.h"
#include "core/header_temp_file.h"
#include "core/progress_metric.h"
#include "core/text_rules.h"
#include "platform/byte_order_mark.h"
#include "platform/cp932.h"
#include "platform/first_bytes_input.h"
#include "platform/output_directory.h"
#include "platform/text_lines.h"

namespace core {

namespace {

enum class ScanState { Seeking, InBlock };

constexpr std::u16string_view kTempName = u"wp_hed.tmp";

std::u16string CountLine(std::int16_t count) {
    return u"作成数: " + Decimal(count);
}

// The end line of a block: count it, show the count, and give the temporary file its name. The
// count comes first and stands whether or not the rename succeeds; a block whose file could not be
// written completely is not renamed, so no header file ever holds a partial block.
void EndBlock(BatchContext& ctx, HeaderTempFile& temp, const std::u16string& headerName) {
    const std::optional<platform::PlatformError> incomplete = temp.End();
    RaiseFileCount(ctx);
    ContinuingUi(ctx).SetCountLine(CountLine(ctx.State.FileCount));
    if (incomplete) {
        // The rename fails with the reason the block's file is incomplete, which concerns the
        // same file as when it first came.
        FailConcerning(ctx, *incomplete, temp.FailureConcerns());
        return;
    }
    // The failure names the header file it was about (the last name looked up or renamed to),
    // so that the user learns where the block would have gone, not only why it did not.
    std::u16string concerned;
    try {
        platform::OutputDirectory& out = temp.Directory();
        ctx.HeaderNames.Place(
            [&](const std::u16string& path) {
                concerned = path;
                return out.IsPlainFile(path);
            },
            ctx.State.OutDir, headerName,
            [&](const std::u16string& target) {
                concerned = target;
                temp.RenameTo(target);
                NoteHeaderFile(ctx, target);
            });
    } catch (const platform::PlatformError& error) {
        FailConcerning(ctx, error, concerned);
    }
}

// A UTF-16 or UTF-32 log holds none of the lines that the scan looks for, and its bytes cut apart
// at a CR byte would make no header file that anyone could read: it is refused before the
// temporary file is touched.
// The refusal is the rules' own kind, so that a front end can tell it from a failure.
bool RefusedUtf16(BatchContext& ctx, platform::FirstBytesInput& log, const std::u16string& FName) {
    std::string_view first;
    if (!ContinueOnError(ctx.Error, [&] { first = log.First(platform::kUtf32MarkSize); })) {
        return true;
    }
    const bool utf32 = platform::IsUtf32Mark(first);
    if (!utf32 && !platform::ByteOrderMarkOf(first)) return false;
    Refuse(ctx, utf32 ? Reason::Utf32Refused : Reason::Utf16Refused,
           platform::PlatformError(platform::ErrorNumber::PathFileAccess,
                                   utf32 ? u"UTF-32 のテキストファイルは読み込めません。"
                                         : u"UTF-16 のテキストファイルは読み込めません。",
                                   AsciiLower(FName)));
    return true;
}

// A line longer than this is never held whole: it is classified from its head and, when it is text
// of a block, written and named as it goes by. No line that is not text is nearly this long.
constexpr std::size_t kWholeLine = std::size_t{1} << 20;

// The rest of a long line, of which `first` has been read. Returns its class; a content line of
// the block is in the temporary file afterwards, with the name it derives in `name`.
HeaderLineKind StreamLongLine(platform::LineReader& reader, std::string_view first, bool inBlock,
                              HeaderTempFile& temp, ProgressMetric& metric,
                              std::optional<std::u16string>& name) {
    LineHead head;
    StreamedHeaderName namer;
    bool writing = false;
    const auto write = [&](std::string_view bytes) {
        temp.WritePiece(bytes);
        namer.Feed(bytes);
    };
    const auto take = [&](std::string_view piece) {
        metric.AddLine(piece.size());
        if (!head.Known()) {
            piece.remove_prefix(head.Take(piece));
            if (!head.Known()) return;
            writing = inBlock && head.Kind() == HeaderLineKind::Text;
            if (writing) head.Replay(write);
        }
        if (writing) write(piece);
    };
    take(first);
    std::string_view piece;
    bool endsLine = false;
    while (!endsLine && reader.ReadPiece(piece, endsLine)) take(piece);

    const HeaderLineKind kind = head.Kind();
    if (!head.Known() && inBlock && kind == HeaderLineKind::Text) {
        // Blanks around a short text: only now is it known to be no end line.
        head.Replay(write);
        writing = true;
    }
    if (writing) {
        temp.EndLine();
        name = namer.Finish();
    }
    return kind;
}

// One line of the log as the scan sees it: its class, and either its bytes and text (a line short
// enough to be held) or, for a long line of a block, the name it derived while it was streamed.
struct ScannedLine {
    HeaderLineKind kind = HeaderLineKind::Text;
    std::string_view whole;
    std::u16string text;
    std::optional<std::u16string> streamedName;
};

// Reads the next line into `line`; false at the end of the log. Throws PlatformError when the log
// cannot be read.
bool ReadLine(platform::LineReader& reader, std::string& bytes, bool inBlock, HeaderTempFile& temp,
              ProgressMetric& metric, ScannedLine& line) {
    std::string_view piece;
    bool endsLine = false;
    if (!reader.ReadPiece(piece, endsLine)) return false;
    if (!endsLine) {
        bytes.assign(piece);
        while (!endsLine && bytes.size() <= kWholeLine && reader.ReadPiece(piece, endsLine))
            bytes.append(piece);
        piece = bytes;
    }
    if (endsLine) {
        line.whole = piece;
        metric.AddLine(piece.size());
        if (!inBlock && !MayBeStartLine(piece)) {
            // Outside a block only a start line has a meaning, and this one cannot be it.
            line.kind = HeaderLineKind::Text;
            return true;
        }
        // The line's text takes the place of the last one's, in the same storage.
        line.text.clear();
        // Inside a block most lines are text at their first character; such a line's text is
        // wanted only for the name it may give, and a name needs a dot (byte 0x2E, which no
        // two-byte character holds). Without one its text stays empty, which gives no name.
        const bool plainText = inBlock && !MayBeMarkedLine(piece);
        if (plainText && piece.find('.') == std::string_view::npos) {
            line.kind = HeaderLineKind::Text;
            return true;
        }
        platform::cp932::PieceDecoder decoder;
        decoder.Decode(piece, line.text);
        decoder.Finish(line.text);
        line.kind = plainText ? HeaderLineKind::Text : ClassifyHeaderLine(line.text);
    } else {
        line.kind = StreamLongLine(reader, piece, inBlock, temp, metric, line.streamedName);
    }
    return true;
}

// The scan of one log: the two states, the temporary file and the name derived so far.
class LogScan {
  public:
    LogScan(BatchContext& ctx, HeaderTempFile& temp) : ctx_(ctx), temp_(temp) {}

    // Reads the log to its end; false when reading it failed or the batch's header files have
    // stopped (the failure is pending either way).
    bool Run(platform::LineReader& reader, ProgressMetric& metric) {
        std::string bytes;
        ScannedLine line;
        for (;;) {
            line.whole = {};
            line.streamedName.reset();
            try {
                if (!ReadLine(reader, bytes, state_ == ScanState::InBlock, temp_, metric, line)) {
                    return true;
                }
            } catch (const platform::PlatformError& error) {
                ctx_.Error.Set(error);
                return false;
            }
            if (!Take(line)) return false;
            metric.Update();
        }
    }

  private:
    bool Take(ScannedLine& line) {
        if (line.kind == HeaderLineKind::Skip) {
            // Prompts of the service are no part of any text and leave the state alone.
        } else if (state_ == ScanState::Seeking) {
            if (line.kind == HeaderLineKind::Start) {
                if (!temp_.Begin()) return false;
                headerName_.clear();
                state_ = ScanState::InBlock;
            }
        } else if (line.kind == HeaderLineKind::End) {
            EndBlock(ctx_, temp_, headerName_);
            state_ = ScanState::Seeking;
        } else if (line.whole.data() == nullptr) {
            // A long line of the block, already written as it was read.
            if (line.streamedName) headerName_ = std::move(*line.streamedName);
        } else {
            temp_.WriteLine(line.whole);
            if (auto name = DeriveHeaderName(line.text)) headerName_ = std::move(*name);
        }
        return true;
    }

    BatchContext& ctx_;
    HeaderTempFile& temp_;
    ScanState state_ = ScanState::Seeking;
    std::u16string headerName_;
};

// The log, opened once: it is the file read to the end, whatever its name leads to meanwhile.
// None when it cannot be opened or is the temporary file itself (the output directory's
// wp_hed.tmp chosen as a log, or a link to it), which its first start line would replace.
std::unique_ptr<platform::OpenedFile> OpenLog(BatchContext& ctx, const std::u16string& FName) {
    using platform::ContinueOnError;
    std::unique_ptr<platform::OpenedFile> opened;
    if (!ContinueOnError(ctx.Error, [&] { opened = ctx.Fs.OpenFile(FName); })) return nullptr;
    bool isTemp = false;
    const std::u16string tempPath = ctx.State.OutDir + std::u16string(kTempName);
    if (!ContinueOnError(ctx.Error, [&] { isTemp = opened->IsSameFileAs(tempPath); })) {
        return nullptr;
    }
    if (isTemp) {
        ctx.Error.Set(platform::PlatformError(platform::ErrorNumber::PathFileAccess,
                                              std::u16string(kLogIsTempFile), AsciiLower(FName)));
        return nullptr;
    }
    return opened;
}

void ShowLog(BatchContext& ctx, const std::u16string& FName) {
    ContinuingUi ui(ctx);
    ui.SetFileLine(LabelledLower(u"作成中のﾌｧｲﾙ: ", FName));
    ui.SetCountLine(CountLine(ctx.State.FileCount));
    ui.ResetBar();
}

}  // namespace

void FileOpen3(BatchContext& ctx, std::u16string& FName) {
    using platform::ContinueOnError;

    // Only the batch driver sets the count to 0, at the start of a batch: no header file of this
    // batch exists yet, and whatever was carried forward belongs to an earlier batch.
    if (ctx.State.FileCount == 0) ctx.HeaderNames.Forget();
    ShowLog(ctx, FName);

    const std::unique_ptr<platform::OpenedFile> opened = OpenLog(ctx, FName);
    if (!opened) return;
    std::uint64_t size = 0;
    ContinueOnError(ctx.Error, [&] { size = opened->Size(); });
    ProgressMetric metric(ctx, size);

    std::unique_ptr<platform::InputFile> log;
    if (!ContinueOnError(ctx.Error, [&] { log = opened->ReadFromStart(); })) return;
    platform::FirstBytesInput logFromStart(*log);
    if (RefusedUtf16(ctx, logFromStart, FName)) return;

    HeaderTempFile temp(ctx, ctx.State.OutDir, kTempName, *opened);
    platform::LineReader reader(logFromStart);
    // A log whose reading failed was not read to its end, so its bar does not claim it was.
    if (LogScan(ctx, temp).Run(reader, metric)) metric.Finish();
    // A block still open stays in the temporary file, uncounted and unnamed. The header files of
    // this log reach stable storage here, all at once.
    temp.EndOfLog();
}

}  // namespace core
