// SPDX-License-Identifier: MIT
#include "cli/locate_lines.h"

#include <optional>
#include <string>
#include <string_view>

#include "core/line_pieces.h"
#include "core/locate_fix.h"
#include "core/long_line_fix.h"
#include "platform/text_lines.h"

namespace cli {

// Copies a text line by line with its commands fixed, or only counts them when there is no output.
// A line that ends within the gathering limit is fixed in one string; a longer one passes its
// gathered start and the reader on to the streaming fix, which reads the line again through a
// second input. Both ways add to one count.
std::uint64_t FixLocateLines(ReplayableInput& text, platform::OutputFile* out, std::size_t gathered,
                             std::size_t waitingBudget) {
    const auto input = text.FromStart();
    platform::LineReader reader(*input);
    std::optional<platform::LineWriter> writer;
    if (out != nullptr) writer.emplace(*out);
    // A long line is read again from the text's start by cursors that only move forward.
    core::LinesReadAgain again([&text] { return text.FromStart(); });
    core::LocateFix fix;
    std::string line;
    std::uint64_t count = 0;
    std::string_view piece;
    bool endsLine = false;
    // Short lines are numbered too, since the second reading finds a long line by its number.
    for (std::uint64_t number = 0; reader.ReadPiece(piece, endsLine); ++number) {
        line.assign(piece);
        while (!endsLine && line.size() < gathered && reader.ReadPiece(piece, endsLine))
            line.append(piece);
        // Below the limit without an end means that the text ran out, so an unended last line is
        // still fixed whole.
        if (endsLine || line.size() < gathered) {
            if (line.find('@') != std::string::npos) count += fix.Apply(line, [] {});
            if (writer) writer->WriteLine(line);
            continue;
        }
        core::LinePieces rest(line, false, reader, [](std::size_t) {});
        count += core::LongLineFix(again.For(number), waitingBudget)
                     .Apply(
                         rest, 0,
                         [&](std::string_view bytes) {
                             if (writer) writer->WritePiece(bytes);
                         },
                         [] {});
        if (writer) writer->EndLine();
    }
    if (writer) writer->FinishUnsynced();
    return count;
}

}  // namespace cli
