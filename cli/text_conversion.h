// SPDX-License-Identifier: MIT
#pragma once
// The conversion of one whole text without a backup, for the standard input (devezar-batch MODE -)
// and for new files (-n IN OUT): the rules decide first, on the whole text, whether it is
// converted, passed over or refused, and only then is a byte written.
//
// The rules are the rewrites': UTF-32 is refused by both modes, UTF-16 by the WRD fix; a text
// with a NUL in its content (no text) is passed over unless --force, and the newline conversion
// passes over a text with LF line ends unless --lf and leaves the padding after the content as
// it is; a WRD file without a command to rewrite stays exactly as it is. The conversion is the
// rewrites' too: every line moved as it was read with CR LF as its end, or with its @LOCATE
// commands fixed.
#include <cstdint>
#include <optional>
#include <string>

#include "cli/descriptor_files.h"
#include "cli/language.h"
#include "cli/options.h"
#include "cli/report.h"

namespace cli {

struct Verdict {
    Status status = Status::Unchanged;  // Changed, Unchanged, Ignored or Failed (a refusal)
    std::string reason;                 // the stable code of Ignored and Failed
    Wording detail;                     // why, for Ignored and Failed
    std::uint64_t count = 0;            // the changes, for Changed
    std::uint64_t contentEnd = 0;       // the bytes before the padding the conversion keeps
};

// Reads the whole text. Read failures are thrown as PlatformError.
Verdict Judge(const Options& options, ReplayableInput& text);

// Writes the text that `verdict` judged, converted, to `out`. Failures are thrown as
// PlatformError.
void WriteConverted(const Options& options, const Verdict& verdict, ReplayableInput& text,
                    platform::OutputFile& out);

// Writes the text to `out` as it is.
void CopyThrough(ReplayableInput& text, platform::OutputFile& out);

}  // namespace cli
