// SPDX-License-Identifier: MIT
#include "cli/filter_mode.h"

#include "cli/entry_wording.h"
#include "cli/text_conversion.h"
#include "platform/errors.h"

namespace cli {

namespace {

// Runs one text from a descriptor to another. RunFilter spools the whole input before it writes a
// byte, has Judge decide on it, then writes either the converted text or an unchanged copy;
// messages go through Say to the terminal's error stream.
void Say(const Terminal& terminal, const std::string& what) {
    std::fprintf(terminal.err, "devezar-batch: %s\n", Escaped(what).c_str());
}

}  // namespace

int RunFilter(const Options& options, const Terminal& terminal, int in, int out) {
    std::unique_ptr<ReplayableInput> text;
    try {
        text = Spool(in);
    } catch (const platform::PlatformError& error) {
        // Nothing has been written: the output stays empty rather than half a text.
        Say(terminal, TextBytes(error.description()));
        return kExitSomeNotHandled;
    }
    // No sync: the output may be a pipe, on which fsync fails.
    DescriptorOutput output(out, false);
    try {
        const Verdict verdict = Judge(options, *text);
        const bool convert = verdict.status == Status::Changed;
        if (convert) {
            WriteConverted(options, verdict, *text, output);
        } else {
            CopyThrough(*text, output);
        }
        output.Finish();
        // The refused text has already been copied out in full; only the message and the exit
        // status tell of the refusal.
        if (verdict.status == Status::Failed) {
            Say(terminal, verdict.detail.In(terminal.language));
            return kExitSomeNotHandled;
        }
        // quiet silences this notice alone; refusals and failures are still said.
        if (verdict.status == Status::Ignored && !options.quiet)
            Say(terminal, verdict.detail.In(terminal.language));
        return kExitAllHandled;
    } catch (const platform::PlatformError& error) {
        Say(terminal, TextBytes(error.description()));
        return kExitSomeNotHandled;
    }
}

}  // namespace cli
