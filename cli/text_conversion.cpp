// SPDX-License-Identifier: MIT
#include "cli/text_conversion.h"

#include <algorithm>

#include "cli/locate_lines.h"
#include "core/text_scan.h"
#include "platform/byte_order_mark.h"
#include "platform/first_bytes_input.h"
#include "platform/text_lines.h"
#include "platform/utf16_lines.h"

namespace cli {

namespace {

// Decides what a conversion would do to a text, and carries it out in a separate pass. Judge scans
// the text from its start and returns a verdict without writing; WriteConverted starts the text
// over and relies on that verdict's contentEnd to part the lines from the padding. In Wrd mode
// both hand the work to FixLocateLines, without an output to count and with one to write. The
// other mode streams pieces through a line reader and writer chosen by the byte order mark.
Verdict Refused(const char* reason, Wording detail) {
    return {Status::Failed, reason, std::move(detail), 0, 0};
}

// The content of a text without the padding after it (core/text_scan.h), which the conversion
// leaves at the very end as it was.
class ContentOnly : public platform::InputFile {
  public:
    ContentOnly(platform::InputFile& input, std::uint64_t end) : input_(input), left_(end) {}
    std::size_t Read(char* buffer, std::size_t size) override {
        // At the limit this reports the end of input without touching `input_`, which stays at the
        // first padding byte for CopyRest.
        if (left_ == 0) return 0;
        const std::size_t got = input_.Read(buffer, std::min<std::uint64_t>(size, left_));
        left_ -= got;
        return got;
    }

  private:
    platform::InputFile& input_;
    std::uint64_t left_;
};

// Goes on from wherever `input` stands, so it has to run after the content has been read.
void CopyRest(platform::InputFile& input, platform::OutputFile& out) {
    std::string block(1 << 16, '\0');
    while (const std::size_t got = input.Read(block.data(), block.size()))
        out.Write(block.data(), got);
}

void WriteCrlfLines(const Options& options, platform::InputFile& in, platform::OutputFile& out) {
    platform::LineReader reader(in);
    if (options.lfEndsLines) reader.EndLinesAtLf();
    platform::LineWriter writer(out);
    std::string_view piece;
    bool endsLine = false;
    while (reader.ReadPiece(piece, endsLine)) {
        writer.WritePiece(piece);
        // A piece need not be a whole line, so the line end is written only after a piece that the
        // reader says ends one.
        if (endsLine) writer.EndLine();
    }
    // CopyRest writes to `out` directly, so the writer has to be finished before the padding
    // follows.
    writer.FinishUnsynced();
}

void WriteUtf16CrlfLines(const Options& options, platform::InputFile& in, platform::OutputFile& out,
                         platform::ByteOrder order) {
    platform::Utf16LineReader reader(in, order);
    if (options.lfEndsLines) reader.EndLinesAtLf();
    platform::Utf16LineWriter writer(out, order);
    std::string_view piece;
    bool endsLine = false;
    while (reader.ReadPiece(piece, endsLine)) {
        writer.WritePiece(piece);
        if (endsLine) writer.EndLine();
    }
    writer.WriteTrailingByte(reader.TrailingByte());
    writer.Finish();
}

}  // namespace

Verdict Judge(const Options& options, ReplayableInput& text) {
    const auto input = text.FromStart();
    platform::FirstBytesInput fromStart(*input);
    const std::string_view first = fromStart.First(platform::kUtf32MarkSize);
    // This comes before the UTF-16 check because the little-endian UTF-32 mark FF FE 00 00 begins
    // with the UTF-16 mark FF FE.
    if (platform::IsUtf32Mark(first)) {
        return Refused("utf32", {"UTF-32 text is not taken by any mode",
                                 "UTF-32 のテキストファイルは変更できません。"});
    }
    const auto mark = platform::ByteOrderMarkOf(first);
    if (mark && options.mode == Mode::Wrd) {
        return Refused("utf16", {"UTF-16 text is not taken by this mode",
                                 "UTF-16 のテキストファイルは変更できません。"});
    }
    // The scan reads through `fromStart`, not `input`, whose first bytes have been taken already
    // to look for the mark.
    const core::TextScan scan = mark ? core::ScanUtf16Text(fromStart, *mark, options.lfEndsLines)
                                     : core::ScanCp932Text(fromStart, options.lfEndsLines);
    if (scan.binary && !options.force) {
        return {Status::Ignored,
                "binary",
                {"a NUL byte in the content: no text; --force takes it",
                 "テキストファイルではないため変更できません。"},
                0,
                0};
    }
    Verdict verdict{Status::Unchanged, {}, {}, 0, scan.contentEnd};
    if (options.mode == Mode::Wrd) {
        // The null output makes this a count of the changes only; WriteConverted makes the same
        // call with the real output.
        verdict.count = FixLocateLines(text, nullptr);
    } else if (!options.lfEndsLines && scan.loneLfs > 0) {
        return {Status::Ignored,
                "lf-line-ends",
                {"LF line ends; --lf converts them", "LF の行末です。--lf で変換します"},
                0,
                0};
    } else {
        verdict.count = scan.linesToEnd;
    }
    // The count alone decides: 3 line ends to convert give Changed, 0 gives Unchanged.
    verdict.status = verdict.count > 0 ? Status::Changed : Status::Unchanged;
    return verdict;
}

// `verdict` must come from Judge for the same text and options, since contentEnd is taken from it
// unchecked.
void WriteConverted(const Options& options, const Verdict& verdict, ReplayableInput& text,
                    platform::OutputFile& out) {
    if (options.mode == Mode::Wrd) {
        FixLocateLines(text, &out);
        return;
    }
    const auto input = text.FromStart();
    ContentOnly content(*input, verdict.contentEnd);
    platform::FirstBytesInput fromStart(content);
    const auto mark = platform::ByteOrderMarkOf(fromStart.First(platform::kByteOrderMarkSize));
    if (mark) {
        WriteUtf16CrlfLines(options, fromStart, out, *mark);
    } else {
        WriteCrlfLines(options, fromStart, out);
    }
    // This reads from `input`, not `content`, which has ended: with 1000 bytes and contentEnd 990,
    // the last 10 are copied here unconverted.
    CopyRest(*input, out);
}

void CopyThrough(ReplayableInput& text, platform::OutputFile& out) {
    // Starting over makes this independent of how far an earlier pass, such as Judge, has read.
    const auto input = text.FromStart();
    std::string block(1 << 16, '\0');
    while (const std::size_t got = input->Read(block.data(), block.size()))
        out.Write(block.data(), got);
}

}  // namespace cli
