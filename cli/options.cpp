// SPDX-License-Identifier: MIT
#include "cli/options.h"

#include <algorithm>

#include "platform/file_system.h"

namespace cli {

namespace {

// Turns the words of a command line into checked options, and holds the usage and help texts and
// the default patterns of the modes. A parser walks the words once and fills the options as it
// goes; an option that takes a value moves the shared word index past it. Combinations are checked
// only after the last word, so options may stand before or after the mode and the paths. What does
// not fit is thrown as a UsageError worded in both languages.
std::optional<Mode> ModeNamed(const std::string& word) {
    if (word == "wrd") return Mode::Wrd;
    if (word == "crlf") return Mode::Crlf;
    if (word == "headers") return Mode::Headers;
    return std::nullopt;
}

bool NeedsOutDir(Mode mode) {
    // The result is dereferenced unchecked, so a Mode value must have a core operation of the same
    // number.
    return core::OperationOf(static_cast<std::int16_t>(mode))->needsOutDir;
}

}  // namespace

// In English only; main prints it to the standard error after the reason, which is in the user's
// language. An option added to the parser has to be added here and in both help texts by hand.
const char* UsageText() {
    return "usage: devezar-batch wrd     [options] PATH...\n"
           "       devezar-batch crlf    [options] PATH...\n"
           "       devezar-batch headers [options] -o DIR PATH...\n"
           "       devezar-batch wrd|crlf [options] -             (standard input to output)\n"
           "       devezar-batch wrd|crlf [options] -n IN OUT...  (new files)\n"
           "options: -r  --pattern GLOB  --exclude GLOB  --hidden  --no-backup\n"
           "         --overwrite-backup  --overwrite  --lf  --force  -k  --dry-run  -q\n"
           "         --json  --help  --version\n";
}

// Returns a string literal, which the caller must not free. The two texts describe the same
// options in the same order and repeat the patterns of DefaultPatterns, so a change to one belongs
// in the others too.
const char* HelpText(Language language) {
    if (language == Language::Japanese) {
        return "使い方: devezar-batch wrd     [オプション] PATH...\n"
               "        devezar-batch crlf    [オプション] PATH...\n"
               "        devezar-batch headers [オプション] -o DIR PATH...\n"
               "\n"
               "  wrd      WRD ファイルの @LOCATE(x,y) の二つの値を入れ替えます\n"
               "  crlf     テキストファイルの行末をすべて CR LF にします\n"
               "  headers  ログの補足説明を DIR のヘッダファイルに書き出します\n"
               "\n"
               "PATH はファイルか、パターンに合うファイルのあるディレクトリです（既定: *.wrd;\n"
               "*.txt;*.doc;*.hed; *.log）。PATH が - なら標準入力を変換して標準出力に書きます\n"
               "（headers はログを標準入力から読みます）。\n"
               "  -r, --recursive     サブディレクトリのファイルも（リンクはたどりません）\n"
               "  --pattern GLOB      パターンを置き換えます（* と ?、大小文字は同じ、; 区切り）\n"
               "  --exclude GLOB      合う名前（/ があれば PATH からの相対パス）を除きます\n"
               "  --hidden            . で始まる名前も探します\n"
               "  -o, --out DIR       ヘッダファイルの出力先\n"
               "  -n IN OUT           IN を変換して新しいファイル OUT に書き、IN はそのまま\n"
               "  --overwrite         -n の OUT が既にあれば置き換えます\n"
               "  --lf                crlf: LF だけの行末も行末として CR LF にします\n"
               "  -k, --keep-date     変換したファイルの更新日時を元のままにします\n"
               "  --no-backup         書き換えたファイルのバックアップを残しません\n"
               "  --overwrite-backup  既にあるバックアップを置き換えます（既定ではスキップ）\n"
               "  --dry-run           読むだけで、どうなるかを報告します\n"
               "  --force             NUL を含むファイルも書き換えます（既定では ignored）\n"
               "  -q, --quiet         失敗とスキップだけを報告します\n"
               "  --json              報告を JSON Lines で書きます\n"
               "  -h, --help          この説明\n"
               "  --version           バージョン\n"
               "\n"
               "各ファイルに 1 行 STATUS<TAB>PATH<TAB>DETAIL（changed, unchanged, created,\n"
               "ignored, skipped, failed, interrupted）、最後に total の行。\n"
               "終了状態: 0 すべて処理、1 失敗かスキップあり、2 使い方の誤り、\n"
               "128+n シグナル n で中断。\n";
    }
    return "usage: devezar-batch wrd     [options] PATH...\n"
           "       devezar-batch crlf    [options] PATH...\n"
           "       devezar-batch headers [options] -o DIR PATH...\n"
           "\n"
           "  wrd      swap the two values of every @LOCATE(x,y) in WRD files\n"
           "  crlf     end every line of text files with CR LF\n"
           "  headers  write the supplementary descriptions of logs into header files in DIR\n"
           "\n"
           "PATH is a file, or a directory whose files match the pattern (default: *.wrd;\n"
           "*.txt;*.doc;*.hed; *.log). PATH - converts the standard input to the standard\n"
           "output (headers reads the log from the standard input).\n"
           "  -r, --recursive     also the files of subdirectories (never through a link)\n"
           "  --pattern GLOB      the pattern instead (* and ?, letter case ignored, ; between)\n"
           "  --exclude GLOB      leave out what matches: each name, or with a / the path\n"
           "                      relative to PATH\n"
           "  --hidden            also walk names beginning with a dot\n"
           "  -o, --out DIR       the output directory of the header files\n"
           "  -n IN OUT           write IN converted to the new file OUT, leave IN as it is\n"
           "  --overwrite         replace an OUT of -n that exists\n"
           "  --lf                crlf: an LF alone ends a line too and becomes CR LF\n"
           "  -k, --keep-date     keep the modification time of a converted file\n"
           "  --no-backup         do not keep the backups of rewritten files\n"
           "  --overwrite-backup  replace a backup that exists (else that file is skipped)\n"
           "  --dry-run           read every file and report what would change; write nothing\n"
           "  --force             also rewrite a file with NUL bytes in it (wrd, crlf); such a\n"
           "                      file is no text and is otherwise ignored\n"
           "  -q, --quiet         report only the files that failed or were skipped\n"
           "  --json              the report as JSON Lines\n"
           "  -h, --help          this text\n"
           "  --version           the version\n"
           "\n"
           "Each file gets a line STATUS<TAB>PATH<TAB>DETAIL (changed, unchanged, created,\n"
           "ignored, skipped, failed, interrupted), then a total line. Exit status: 0 every\n"
           "file was handled, 1 a file failed or was skipped, 2 a usage error, 128+n after\n"
           "signal n.\n";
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
    // Reached only by a value that is none of the enumerators.
    return u"*";
}

// Splits at each semicolon and drops empty parts: "*.txt;;*.doc;" gives "*.txt" and "*.doc". An
// empty list, or one of semicolons alone, gives no pattern, which Check refuses.
std::vector<std::u16string> SplitPatterns(const std::u16string& list) {
    std::vector<std::u16string> patterns;
    std::size_t from = 0;
    for (;;) {
        const std::size_t semicolon = list.find(u';', from);
        // For the last part semicolon is npos and the count becomes huge; substr cuts it to what
        // is left. After a trailing semicolon from equals the length, which substr still accepts
        // and answers with an empty part.
        std::u16string part = list.substr(from, semicolon - from);
        if (!part.empty()) patterns.push_back(std::move(part));
        if (semicolon == std::u16string::npos) return patterns;
        from = semicolon + 1;
    }
}

namespace {

// The words of a command line read in order: operands (the mode, then the paths), long options,
// short options standing alone or together; then the whole checked for what does not go together.
class Parser {
  public:
    explicit Parser(const std::vector<std::string>& words) : words_(words) {}

    CommandLine Parse() {
        // Value may advance i_ inside Word, so the loop goes on after the words an option has
        // taken.
        for (i_ = 0; i_ < words_.size(); ++i_) Word(words_[i_]);
        // Help and version need neither mode nor path, so the final check is left out for them.
        // Errors in single words are still thrown, since each word is read first.
        if (line_.request == Request::Run) Check();
        return line_;
    }

  private:
    void Word(const std::string& word) {
        // A lone "-" is an operand, the standard input, not an option without letters. After "--"
        // each word is an operand, so a file named "-r" can be given.
        if (onlyOperands_ || word == "-" || word.empty() || word[0] != '-') {
            Operand(word);
        } else if (word == "--") {
            onlyOperands_ = true;
        } else if (word.rfind("--", 0) == 0) {
            // The test for exactly "--" has to come before this one, which it would match as well.
            LongOption(word);
        } else {
            ShortOptions(word);
        }
    }

    void Operand(const std::string& word) {
        // The first operand is the mode and those after it are paths: "wrd a b" gives the mode wrd
        // and the paths a and b. An empty first operand is refused as an unknown mode, an empty
        // later one as an empty path.
        if (mode_) {
            if (word.empty())
                throw UsageError(
                    {"an empty PATH names no file", "空の PATH はファイルを指しません"});
            options().paths.push_back(word);
            return;
        }
        mode_ = ModeNamed(word);
        if (!mode_) {
            throw UsageError({"unknown mode '" + word + "' (wrd, crlf or headers)",
                              "不明なモード '" + word + "'（wrd、crlf、headers のどれか）"});
        }
    }

    void LongOption(const std::string& word) {
        // Splits at the first equals sign only, so "--pattern=a=b" has the value "a=b". hasValue
        // tells "--out=", an empty value, from "--out", which takes the next word.
        const std::size_t equals = word.find('=');
        const std::string name = word.substr(0, equals);
        const bool hasValue = equals != std::string::npos;
        const std::string attached = hasValue ? word.substr(equals + 1) : std::string();
        if (name == "--pattern") {
            // A second --pattern replaces the first, while each --exclude adds to the list. The
            // pattern is converted to UTF-16 here, but excludes stay as host bytes.
            pattern_ = platform::HostNameToText(Value(name, attached, hasValue));
        } else if (name == "--out") {
            options().outDir = Value(name, attached, hasValue);
        } else if (name == "--exclude") {
            options().excludes.push_back(Value(name, attached, hasValue));
        } else if (hasValue) {
            // Has to stand before the flags are tried, as LongFlag sees the name alone and would
            // accept "--quiet=no" as --quiet.
            throw UsageError({name + " takes no value", name + " は値を取りません"});
        } else if (!LongFlag(name)) {
            throw UsageError({"unknown option " + name, "不明なオプション " + name});
        }
    }

    // Returns false for a name it does not know and leaves the error to LongOption.
    bool LongFlag(const std::string& name) {
        Options& o = options();
        // Each row is a name, the option it sets and the value stored. The value is a column of
        // its own because --no-backup clears keepBackup, which starts as true. The pointers lead
        // into line_, so a store lands in the result.
        const struct {
            const char* name;
            bool* flag;
            bool value;
        } flags[] = {
            {"--no-backup", &o.keepBackup, false},
            {"--overwrite-backup", &o.overwriteBackup, true},
            {"--dry-run", &o.dryRun, true},
            {"--recursive", &o.recursive, true},
            {"--quiet", &o.quiet, true},
            {"--hidden", &o.hidden, true},
            {"--lf", &o.lfEndsLines, true},
            {"--keep-date", &o.keepDate, true},
            {"--overwrite", &o.overwriteOut, true},
            {"--json", &o.json, true},
            {"--force", &o.force, true},
        };
        for (const auto& flag : flags) {
            if (name != flag.name) continue;
            *flag.flag = flag.value;
            return true;
        }
        // These only set the request and reading goes on; if both are given, the last one wins.
        if (name == "--help") {
            line_.request = Request::Help;
        } else if (name == "--version") {
            line_.request = Request::Version;
        } else {
            return false;
        }
        return true;
    }

    // Short options, which may stand together ("-rq"); -o takes the rest or the next word, -n the
    // next two.
    void ShortOptions(const std::string& word) {
        for (std::size_t k = 1; k < word.size(); ++k) {
            const char letter = word[k];
            if (letter == 'r') {
                options().recursive = true;
            } else if (letter == 'q') {
                options().quiet = true;
            } else if (letter == 'k') {
                options().keepDate = true;
            } else if (letter == 'h') {
                line_.request = Request::Help;
            } else if (letter == 'o') {
                // In "-rqoDIR" the letter o has text after it, so "DIR" is the value. In "-rq -o
                // DIR" nothing follows it and Value takes the next word.
                const bool rest = k + 1 < word.size();
                options().outDir = Value("-o", word.substr(k + 1), rest);
                // The rest of the word was the directory, so its letters must not be read as
                // options.
                return;
            } else if (letter == 'n' && k + 1 == word.size()) {
                NewFile pair;
                // IN has to be read before OUT, since each call of Value moves on by one word.
                pair.in = Value("-n", {}, false);
                pair.out = Value("-n", {}, false);
                // Value refuses missing words itself; this catches words that are there but empty,
                // such as "" from an unset shell variable.
                if (pair.in.empty() || pair.out.empty())
                    throw UsageError({"-n needs IN and OUT", "-n には IN と OUT が要ります"});
                options().newFiles.push_back(std::move(pair));
            } else {
                throw UsageError({std::string("unknown option -") + letter,
                                  std::string("不明なオプション -") + letter});
            }
        }
    }

    // The value of an option that takes one: attached ("--pattern=*.txt", "-oDIR") or the next
    // word.
    std::string Value(const std::string& name, const std::string& attached, bool hasAttached) {
        if (hasAttached) return attached;
        if (i_ + 1 >= words_.size())
            throw UsageError({name + " needs a value", name + " には値が要ります"});
        // Takes the next word whatever it looks like, so "-o -r" names a directory "-r". The
        // increment keeps Parse from reading that word again.
        return words_[++i_];
    }

    void Check() {
        Options& o = options();
        if (!mode_) {
            throw UsageError({"no mode given (wrd, crlf or headers)",
                              "モードがありません（wrd、crlf、headers のどれか）"});
        }
        // Stored before the checks below, which read o.mode and not mode_.
        o.mode = *mode_;
        CheckSources(o);
        CheckModeOptions(o);
        // Only here is the mode sure to be known, so --pattern may come before the mode on the
        // command line.
        o.patterns = SplitPatterns(pattern_ ? *pattern_ : DefaultPatterns(o.mode));
        if (o.patterns.empty())
            throw UsageError({"--pattern needs a pattern", "--pattern にはパターンが要ります"});
    }

    // Where the files come from: paths, the standard input ("-", alone), or -n pairs.
    static void CheckSources(Options& o) {
        // With the next check this leaves either paths or -n pairs, never both and never neither.
        if (o.paths.empty() && o.newFiles.empty())
            throw UsageError({"no PATH given", "PATH がありません"});
        if (!o.paths.empty() && !o.newFiles.empty()) {
            throw UsageError(
                {"-n IN OUT takes the place of PATH", "-n IN OUT は PATH と一緒には使えません"});
        }
        const bool dash = std::find(o.paths.begin(), o.paths.end(), "-") != o.paths.end();
        if (dash && o.paths.size() > 1) {
            throw UsageError({"- (the standard input) stands alone",
                              "-（標準入力）はほかの PATH と一緒には使えません"});
        }
        // Set before the checks that follow, which read it.
        o.filter = dash;
        if ((o.filter || !o.newFiles.empty()) && o.dryRun) {
            throw UsageError(
                {"--dry-run is for PATH, not for - or -n", "--dry-run は - や -n とは使えません"});
        }
        // The headers mode is let through because it still writes a report when it reads its log
        // from the standard input.
        if (o.filter && o.json && o.mode != Mode::Headers) {
            throw UsageError({"--json is for a report, and - writes the text instead",
                              "- は報告の代わりにテキストを書くので --json は使えません"});
        }
        if (o.overwriteOut && o.newFiles.empty())
            throw UsageError({"--overwrite is for -n", "--overwrite は -n 用です"});
    }

    static void CheckModeOptions(const Options& o) {
        // CheckSources accepts pairs for any mode, so they are refused here for headers; coming
        // first, this reason wins over the one about a missing -o.
        if (!o.newFiles.empty() && o.mode == Mode::Headers) {
            throw UsageError({"-n is for wrd and crlf", "-n は wrd と crlf 用です"});
        }
        if (o.lfEndsLines && o.mode != Mode::Crlf)
            throw UsageError({"--lf is for crlf", "--lf は crlf 用です"});
        // Together with the opposite check below, outDir is set exactly when the mode needs it, so
        // later code can rely on it in the headers mode.
        if (NeedsOutDir(o.mode) && !o.outDir) {
            throw UsageError({"headers needs the output directory: -o DIR",
                              "headers には出力先が要ります: -o DIR"});
        }
        if (!NeedsOutDir(o.mode) && o.outDir) {
            throw UsageError({"-o is for the headers mode only", "-o は headers モード用です"});
        }
        // Catches "--out=" and -o with an empty word, which do set outDir but name no directory.
        if (o.outDir && o.outDir->empty())
            throw UsageError({"-o needs a directory", "-o にはディレクトリが要ります"});
    }

    Options& options() { return line_.options; }

    // A reference, not a copy: the words must outlive the parser, as they do in ParseCommandLine,
    // where it lives for one expression.
    const std::vector<std::string>& words_;
    // Index of the word being read, shared by the loop in Parse and by Value.
    std::size_t i_ = 0;
    CommandLine line_;
    // Empty until the first operand is read, which is how Operand tells the mode from a path.
    std::optional<Mode> mode_;
    // Empty means that --pattern was not given and the mode's default applies; an empty string
    // that was given is refused instead.
    std::optional<std::u16string> pattern_;
    bool onlyOperands_ = false;
};

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& words) {
    return Parser(words).Parse();
}

}  // namespace cli
