// SPDX-License-Identifier: MIT
#pragma once
// The command line of devezar-batch: the mode, the options and the paths, as the shell gave them.
//
// Parsing only reads the words; whether the paths exist is the tree walk's business. A word that
// does not fit is a usage error with a one-line reason.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/language.h"
#include "core/operations.h"

namespace cli {

// Each mode is the core operation of the same number (core/operations.h).
enum class Mode : std::int16_t {
    Wrd = core::mode::WrdFix,
    Crlf = core::mode::NewlineConversion,
    Headers = core::mode::HeaderFiles,
};

// One -n IN OUT: IN converted into the new file OUT, IN left as it is.
struct NewFile {
    std::string in;
    std::string out;
};

struct Options {
    Mode mode = Mode::Crlf;
    std::vector<std::string> paths;  // host paths, bytes as given
    bool filter = false;             // the one PATH was "-": standard input to standard output
    std::vector<NewFile> newFiles;   // -n; no PATH then
    std::optional<std::string> outDir;
    std::vector<std::u16string> patterns;  // the mode's default unless --pattern was given
    std::vector<std::string> excludes;     // --exclude globs, bytes as given
    bool recursive = false;
    bool hidden = false;  // walk names beginning with '.' too
    bool keepBackup = true;
    bool overwriteBackup = false;
    bool overwriteOut = false;  // --overwrite: an existing OUT of -n is replaced
    bool lfEndsLines = false;   // --lf: an LF alone ends a line (crlf)
    bool keepDate = false;
    bool dryRun = false;
    bool quiet = false;
    bool json = false;
    bool force = false;  // a file that holds NUL bytes is worked on as text too
};

enum class Request { Run, Help, Version };

struct CommandLine {
    Request request = Request::Run;
    Options options;
};

// A command line that does not fit, with its reason in both languages (what() is the English).
class UsageError : public std::runtime_error {
  public:
    explicit UsageError(Wording reason)
        : std::runtime_error(reason.english), reason_(std::move(reason)) {}
    const std::string& Reason(Language language) const { return reason_.In(language); }

  private:
    Wording reason_;
};

// Throws UsageError.
CommandLine ParseCommandLine(const std::vector<std::string>& words);

// A pattern list as the file-open dialog's filters write it ("*.txt;*.doc"): one pattern per part.
std::vector<std::u16string> SplitPatterns(const std::u16string& list);

// The pattern list of a mode's first dialog filter.
std::u16string DefaultPatterns(Mode mode);

const char* UsageText();
// The usage and what each mode and option does, for --help.
const char* HelpText(Language language);

}  // namespace cli
