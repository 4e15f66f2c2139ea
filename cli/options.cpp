// SPDX-License-Identifier: MIT
#include "cli/options.h"

#include "platform/file_system.h"

namespace cli {

namespace {

std::optional<Mode> ModeNamed(const std::string& word) {
    if (word == "wrd") return Mode::Wrd;
    if (word == "crlf") return Mode::Crlf;
    if (word == "headers") return Mode::Headers;
    return std::nullopt;
}

bool NeedsOutDir(Mode mode) {
    return core::OperationOf(static_cast<std::int16_t>(mode))->needsOutDir;
}

// The value of an option that takes one: attached ("--pattern=*.txt", "-oDIR") or the next word.
std::string ValueOf(const std::vector<std::string>& words, std::size_t& i, const std::string& name,
                    const std::string& attached, bool hasAttached) {
    if (hasAttached) return attached;
    if (i + 1 >= words.size()) throw UsageError(name + " needs a value");
    return words[++i];
}

}  // namespace

const char* UsageText() {
    return "usage: devezar-batch wrd     [options] PATH...\n"
           "       devezar-batch crlf    [options] PATH...\n"
           "       devezar-batch headers [options] -o DIR PATH...\n"
           "options: -r  --pattern GLOB  --no-backup  --overwrite-backup  --dry-run  -q\n"
           "         --force  --help  --version\n";
}

const char* HelpText() {
    return "usage: devezar-batch wrd     [options] PATH...\n"
           "       devezar-batch crlf    [options] PATH...\n"
           "       devezar-batch headers [options] -o DIR PATH...\n"
           "\n"
           "  wrd      swap the two values of every @LOCATE(x,y) in WRD files\n"
           "  crlf     end every line of text files with CR LF\n"
           "  headers  write the supplementary descriptions of logs into header files in DIR\n"
           "\n"
           "PATH is a file, or a directory whose files match the pattern (default: *.wrd;\n"
           "*.txt;*.doc;*.hed; *.log).\n"
           "  -r, --recursive     also the files of subdirectories (never through a link)\n"
           "  --pattern GLOB      the pattern instead (* and ?, letter case ignored, ; between)\n"
           "  -o, --out DIR       the output directory of the header files\n"
           "  --no-backup         do not keep the backups of rewritten files\n"
           "  --overwrite-backup  replace a backup that exists (else that file is skipped)\n"
           "  --dry-run           read every file and report what would change; write nothing\n"
           "  --force             also rewrite a file with NUL bytes in it (wrd, crlf); such a\n"
           "                      file is no text and is otherwise ignored\n"
           "  -q, --quiet         report only the files that failed or were skipped\n"
           "  -h, --help          this text\n"
           "  --version           the version\n"
           "\n"
           "Each file gets a line STATUS<TAB>PATH<TAB>DETAIL (changed, unchanged, created,\n"
           "skipped, failed), then a summary line. Exit status: 0 every file was handled,\n"
           "1 a file failed or was skipped, 2 a usage error.\n";
}

std::u16string DefaultPatterns(Mode mode) {
    switch (mode) {
        case Mode::Wrd:
            return u"*.wrd";
        case Mode::Crlf:
            return u"*.txt;*.doc;*.hed";
        case Mode::Headers:
            return u"*.log";
    }
    return u"*";
}

std::vector<std::u16string> SplitPatterns(const std::u16string& list) {
    std::vector<std::u16string> patterns;
    std::size_t from = 0;
    for (;;) {
        const std::size_t semicolon = list.find(u';', from);
        std::u16string part = list.substr(from, semicolon - from);
        if (!part.empty()) patterns.push_back(std::move(part));
        if (semicolon == std::u16string::npos) return patterns;
        from = semicolon + 1;
    }
}

CommandLine ParseCommandLine(const std::vector<std::string>& words) {
    CommandLine line;
    Options& options = line.options;
    std::optional<Mode> mode;
    std::optional<std::u16string> pattern;
    bool onlyPaths = false;

    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (onlyPaths || word == "-" || word.empty() || word[0] != '-') {
            if (!mode && !onlyPaths) {
                mode = ModeNamed(word);
                if (!mode) throw UsageError("unknown mode '" + word + "' (wrd, crlf or headers)");
            } else {
                options.paths.push_back(word);
            }
            continue;
        }
        if (word == "--") {
            onlyPaths = true;
            continue;
        }
        if (word.rfind("--", 0) == 0) {
            const std::size_t equals = word.find('=');
            const std::string name = word.substr(0, equals);
            const bool hasValue = equals != std::string::npos;
            const std::string attached = hasValue ? word.substr(equals + 1) : std::string();
            if (name == "--pattern") {
                pattern = platform::HostNameToText(ValueOf(words, i, name, attached, hasValue));
                continue;
            }
            if (name == "--out") {
                options.outDir = ValueOf(words, i, name, attached, hasValue);
                continue;
            }
            if (hasValue) throw UsageError(name + " takes no value");
            if (name == "--help") {
                line.request = Request::Help;
            } else if (name == "--version") {
                line.request = Request::Version;
            } else if (name == "--no-backup") {
                options.keepBackup = false;
            } else if (name == "--overwrite-backup") {
                options.overwriteBackup = true;
            } else if (name == "--dry-run") {
                options.dryRun = true;
            } else if (name == "--force") {
                options.force = true;
            } else if (name == "--recursive") {
                options.recursive = true;
            } else if (name == "--quiet") {
                options.quiet = true;
            } else {
                throw UsageError("unknown option " + name);
            }
            continue;
        }
        // Short options, which may stand together ("-rq"); -o takes the rest or the next word.
        for (std::size_t k = 1; k < word.size(); ++k) {
            const char letter = word[k];
            if (letter == 'r') {
                options.recursive = true;
            } else if (letter == 'q') {
                options.quiet = true;
            } else if (letter == 'h') {
                line.request = Request::Help;
            } else if (letter == 'o') {
                const bool rest = k + 1 < word.size();
                options.outDir = ValueOf(words, i, "-o", word.substr(k + 1), rest);
                break;
            } else {
                throw UsageError(std::string("unknown option -") + letter);
            }
        }
    }
    if (line.request != Request::Run) return line;

    if (!mode) throw UsageError("no mode given (wrd, crlf or headers)");
    options.mode = *mode;
    if (options.paths.empty()) throw UsageError("no PATH given");
    if (NeedsOutDir(options.mode) && !options.outDir)
        throw UsageError("headers needs the output directory: -o DIR");
    if (!NeedsOutDir(options.mode) && options.outDir)
        throw UsageError("-o is for the headers mode only");
    if (options.outDir && options.outDir->empty()) throw UsageError("-o needs a directory");
    options.patterns = SplitPatterns(pattern ? *pattern : DefaultPatterns(options.mode));
    if (options.patterns.empty()) throw UsageError("--pattern needs a pattern");
    return line;
}

}  // namespace cli
