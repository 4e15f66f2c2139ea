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
#include "core/header_lines.h"
#include "core/header_name.h"
#include "core/header_target.h"
#include "core/header_temp_file.h"
#include "core/progress_metric.h"
#include "core/text_rules.h"
#include "platform/byte_order_mark.h"
#include "platform/cp932.h"
#include "platform/first_bytes_input.h"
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
        // The rename fails with the reason the block's file is incomplete.
        ctx.Error.Set(*incomplete);
        return;
    }
    platform::ContinueOnError(ctx.Error, [&] {
        ctx.HeaderNames.Place(ctx.Fs, ctx.State.OutDir, headerName,
                              [&](const std::u16string& target) {
                                  temp.RenameTo(target);
                                  NoteHeaderFile(ctx, target);
                              });
    });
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

}  // namespace

void FileOpen3(BatchContext& ctx, std::u16string& FName) {
    using platform::ContinueOnError;

    // Only the batch driver sets the count to 0, at the start of a batch: no header file of this
    // batch exists yet, and whatever was carried forward belongs to an earlier batch.
    if (ctx.State.FileCount == 0) ctx.HeaderNames.Forget();
    ContinuingUi ui(ctx);
    ui.SetFileLine(u"作成中のﾌｧｲﾙ: " + AsciiLower(FName));
    ui.SetCountLine(CountLine(ctx.State.FileCount));
    ui.ResetBar();

    // The log is opened once: it is the file read to the end, whatever its name leads to meanwhile.
    std::unique_ptr<platform::OpenedFile> opened;
    if (!ContinueOnError(ctx.Error, [&] { opened = ctx.Fs.OpenFile(FName); })) return;
    std::uint64_t size = 0;
    ContinueOnError(ctx.Error, [&] { size = opened->Size(); });
    ProgressMetric metric(ctx, size);
    ScanState state = ScanState::Seeking;

    // A log that is the temporary file itself (the output directory's wp_hed.tmp chosen as a log,
    // or a link to it) would be emptied by its first start line: it is only read, never scanned.
    bool isTemp = false;
    const std::u16string tempPath = ctx.State.OutDir + std::u16string(kTempName);
    if (!ContinueOnError(ctx.Error, [&] { isTemp = opened->IsSameFileAs(tempPath); })) return;
    if (isTemp) {
        ctx.Error.Set(platform::PlatformError(platform::ErrorNumber::PathFileAccess,
                                              std::u16string(kLogIsTempFile), AsciiLower(FName)));
        return;
    }

    std::unique_ptr<platform::InputFile> log;
    if (!ContinueOnError(ctx.Error, [&] { log = opened->ReadFromStart(); })) return;
    platform::FirstBytesInput logFromStart(*log);
    if (RefusedUtf16(ctx, logFromStart, FName)) return;

    HeaderTempFile temp(ctx, ctx.State.OutDir, kTempName, *opened);
    std::u16string headerName;
    platform::LineReader reader(logFromStart);
    std::string bytes;
    bool readToEnd = true;
    for (;;) {
        std::string_view whole;  // the line, when it is short enough to be held
        std::u16string line;
        HeaderLineKind kind = HeaderLineKind::Text;
        std::optional<std::u16string> streamedName;
        try {
            std::string_view piece;
            bool endsLine = false;
            if (!reader.ReadPiece(piece, endsLine)) break;
            if (!endsLine) {
                bytes.assign(piece);
                while (!endsLine && bytes.size() <= kWholeLine && reader.ReadPiece(piece, endsLine))
                    bytes.append(piece);
                piece = bytes;
            }
            if (endsLine) {
                whole = piece;
                metric.AddLine(whole.size());
                line = platform::cp932::Decode(whole);
                kind = ClassifyHeaderLine(line);
            } else {
                kind = StreamLongLine(reader, piece, state == ScanState::InBlock, temp, metric,
                                      streamedName);
            }
        } catch (const platform::PlatformError& error) {
            ctx.Error.Set(error);
            readToEnd = false;
            break;
        }
        if (kind == HeaderLineKind::Skip) {
            // Prompts of the service are no part of any text and leave the state alone.
        } else if (state == ScanState::Seeking) {
            if (kind == HeaderLineKind::Start) {
                temp.Begin();
                headerName.clear();
                state = ScanState::InBlock;
            }
        } else if (kind == HeaderLineKind::End) {
            EndBlock(ctx, temp, headerName);
            state = ScanState::Seeking;
        } else if (whole.data() == nullptr) {
            // A long line of the block, already written as it was read.
            if (streamedName) headerName = std::move(*streamedName);
        } else {
            temp.WriteLine(whole);
            if (auto name = DeriveHeaderName(line)) headerName = std::move(*name);
        }
        metric.Update();
    }

    // A log whose reading failed was not read to its end, so its bar does not claim it was.
    if (readToEnd) metric.Finish();
    // A block still open stays in the temporary file, uncounted and unnamed. The header files of
    // this log reach stable storage here, all at once.
    temp.EndOfLog();
}

}  // namespace core
