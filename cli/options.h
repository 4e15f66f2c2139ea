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

#include "core/operations.h"

namespace cli {

// Each mode is the core operation of the same number (core/operations.h).
enum class Mode : std::int16_t {
    Wrd = core::mode::WrdFix,
    Crlf = core::mode::NewlineConversion,
    Headers = core::mode::HeaderFiles,
};

struct Options {
    Mode mode = Mode::Crlf;
    std::vector<std::string> paths;  // host paths, bytes as given
    std::optional<std::string> outDir;
    std::vector<std::u16string> patterns;  // the mode's default unless --pattern was given
    bool recursive = false;
    bool keepBackup = true;
    bool overwriteBackup = false;
    bool dryRun = false;
    bool quiet = false;
    bool force = false;  // a file that holds NUL bytes is worked on as text too
};

enum class Request { Run, Help, Version };

struct CommandLine {
    Request request = Request::Run;
    Options options;
};

class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Throws UsageError.
CommandLine ParseCommandLine(const std::vector<std::string>& words);

// A pattern list as the file-open dialog's filters write it ("*.txt;*.doc"): one pattern per part.
std::vector<std::u16string> SplitPatterns(const std::u16string& list);

// The pattern list of a mode's first dialog filter.
std::u16string DefaultPatterns(Mode mode);

const char* UsageText();
// The usage and what each mode and option does, for --help.
const char* HelpText();

}  // namespace cli
