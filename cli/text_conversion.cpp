// SPDX-License-Identifier: MIT
#include "cli/text_conversion.h"

#include "cli/change_count.h"
#include "core/lf_line_ends.h"
#include "core/locate_fix.h"
#include "platform/byte_order_mark.h"
#include "platform/first_bytes_input.h"
#include "platform/text_lines.h"
#include "platform/utf16_lines.h"

namespace cli {

namespace {

Verdict Refused(const char* reason, Wording detail) {
    return {Status::Failed, reason, std::move(detail), 0};
}

void WriteCrlfLines(const Options& options, platform::InputFile& in, platform::OutputFile& out) {
    platform::LineReader reader(in);
    if (options.lfEndsLines) reader.EndLinesAtLf();
    platform::LineWriter writer(out);
    std::string_view piece;
    bool endsLine = false;
    while (reader.ReadPiece(piece, endsLine)) {
        writer.WritePiece(piece);
        if (endsLine) writer.EndLine();
    }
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

void WriteFixedLines(platform::InputFile& in, platform::OutputFile& out) {
    platform::LineReader reader(in);
    platform::LineWriter writer(out);
    core::LocateFix fix;
    std::string line;
    while (reader.ReadLine(line)) {
        if (line.find('@') != std::string::npos) fix.Apply(line, [] {});
        writer.WriteLine(line);
    }
    writer.FinishUnsynced();
}

}  // namespace

Verdict Judge(const Options& options, ReplayableInput& text) {
    const auto input = text.FromStart();
    platform::FirstBytesInput fromStart(*input);
    const std::string_view first = fromStart.First(platform::kUtf32MarkSize);
    if (platform::IsUtf32Mark(first)) {
        return Refused("utf32", {"UTF-32 text is not converted",
                                 "UTF-32 のテキストファイルは変更できません。"});
    }
    const auto mark = platform::ByteOrderMarkOf(first);
    if (mark && options.mode == Mode::Wrd) {
        return Refused("utf16", {"UTF-16 text is not converted",
                                 "UTF-16 のテキストファイルは変更できません。"});
    }
    Verdict verdict;
    if (options.mode == Mode::Wrd) {
        verdict.count = CountLocateFixes(fromStart);
    } else if (!options.lfEndsLines && core::HasLoneLf(fromStart)) {
        return {Status::Ignored,
                "lf-line-ends",
                {"LF line ends; --lf converts them", "LF の行末です。--lf で変換します"},
                0};
    } else {
        const auto again = text.FromStart();
        platform::FirstBytesInput counted(*again);
        verdict.count = mark ? CountUtf16LinesToEnd(counted, *mark, options.lfEndsLines)
                             : CountLinesToEnd(counted, options.lfEndsLines);
    }
    verdict.status = verdict.count > 0 ? Status::Changed : Status::Unchanged;
    return verdict;
}

void WriteConverted(const Options& options, ReplayableInput& text, platform::OutputFile& out) {
    const auto input = text.FromStart();
    platform::FirstBytesInput fromStart(*input);
    if (options.mode == Mode::Wrd) {
        WriteFixedLines(fromStart, out);
        return;
    }
    const auto mark = platform::ByteOrderMarkOf(fromStart.First(platform::kByteOrderMarkSize));
    if (mark) {
        WriteUtf16CrlfLines(options, fromStart, out, *mark);
    } else {
        WriteCrlfLines(options, fromStart, out);
    }
}

void CopyThrough(ReplayableInput& text, platform::OutputFile& out) {
    const auto input = text.FromStart();
    std::string block(1 << 16, '\0');
    while (const std::size_t got = input->Read(block.data(), block.size()))
        out.Write(block.data(), got);
}

}  // namespace cli
