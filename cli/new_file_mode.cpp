// SPDX-License-Identifier: MIT
#include "cli/new_file_mode.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "cli/entry_wording.h"
#include "cli/report.h"
#include "cli/text_conversion.h"
#include "platform/copy_access.h"
#include "platform/errors.h"
#include "platform/host_io.h"

namespace cli {

namespace {

// A failure of one pair, as the report words it.
struct PairFailure {
    std::string host;
    std::string reason;
    // Kept in both languages because the code that throws does not know the terminal's;
    // RunNewFiles picks one when it reports.
    Wording detail;
    // Failed unless the thrower says otherwise: ConvertPair passes on the verdict's status, so an
    // ignored text is reported as ignored.
    Status status = Status::Failed;
};

// A failed system call, with the path to report and its errno. The number is turned into words
// only in RunNewFiles, where the language is known.
struct HostFailure {
    std::string host;
    int err;
};

// The directory part of a path: "a/b.wrd" gives "a", "b.wrd" gives "." and "/b.wrd" gives "/",
// where cutting at the slash would leave an empty string.
std::string DirectoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The temporary file beside OUT, removed again unless it was given OUT's name.
class TemporaryOut {
  public:
    // The file must lie in OUT's own directory, because neither a rename nor a hard link can cross
    // file systems. For "a/b.wrd" the template is "a/.b.wrd.devezar-XXXXXX".
    explicit TemporaryOut(const std::string& out)
        : path_(DirectoryOf(out) + "/." + NameOf(out) + ".devezar-XXXXXX") {
        // mkostemp writes the name it chose over the X's in path_, so path_ names the real file
        // from here on. When it fails, the constructor throws and the destructor does not run, so
        // there is nothing to close or remove.
        fd_ = ::mkostemp(path_.data(), O_CLOEXEC);
        if (fd_ < 0) throw HostFailure{out, errno};
    }
    ~TemporaryOut() {
        ::close(fd_);
        if (!placed_) ::unlink(path_.c_str());
    }
    // A copy would close the same descriptor and unlink the same path a second time.
    TemporaryOut(const TemporaryOut&) = delete;
    TemporaryOut& operator=(const TemporaryOut&) = delete;

    int Fd() const { return fd_; }

    // What decides access to IN, as a backup gets it (platform/copy_access.h), and with
    // `keepDate` IN's modification time. True when all of it was taken over; else the file stays
    // readable by its owner alone.
    bool TakeAttributes(int in, const struct stat& inStat, bool keepDate) {
        platform::AccessShortfall missing;
        try {
            missing = platform::CopyAccess(in, fd_, inStat);
        } catch (const platform::HostErrno& e) {
            throw HostFailure{path_, e.err};
        }
        // Must come after the text is written, since a later write would set the modification time
        // anew. UTIME_OMIT leaves the access time alone.
        if (keepDate) {
            const struct timespec times[2] = {{0, UTIME_OMIT}, inStat.st_mtim};
            if (::futimens(fd_, times) != 0) throw HostFailure{path_, errno};
        }
        // Syncs text, attributes and date before Place gives the file its name, so that a crash
        // does not leave OUT's name on a file whose contents never reached the disk.
        if (::fsync(fd_) != 0) throw HostFailure{path_, errno};
        return !missing.Any();
    }

    // OUT's name for the file: a new entry, or with `replace` in the place of what is there.
    void Place(const std::string& out, bool replace) {
        if (replace) {
            if (::rename(path_.c_str(), out.c_str()) != 0) throw HostFailure{out, errno};
        } else {
            // link fails with EEXIST when the name is taken, which makes check and creation one
            // step; an OUT created after CheckOut looked is caught here and gets the same reason.
            if (::link(path_.c_str(), out.c_str()) != 0) {
                if (errno == EEXIST) throw Exists(out);
                throw HostFailure{out, errno};
            }
            ::unlink(path_.c_str());
        }
        // Set before the directory is synced: the temporary name is gone by now, so the destructor
        // has nothing to remove. If the sync then fails, the pair is reported as failed although
        // OUT is in place.
        placed_ = true;
        SyncDirectory(out);
    }

    static PairFailure Exists(const std::string& out) {
        return {out,
                "out-exists",
                {"exists already; --overwrite replaces it",
                 "このファイルは既に存在します。--overwrite で置き換えます"}};
    }

  private:
    // The new name is an entry of the directory, so syncing the file alone does not make it
    // durable.
    static void SyncDirectory(const std::string& out) {
        const int dir = ::open(DirectoryOf(out).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir < 0) throw HostFailure{out, errno};
        const int synced = ::fsync(dir);
        // Saved before close, which may set errno itself.
        const int err = errno;
        ::close(dir);
        if (synced != 0) throw HostFailure{out, err};
    }

    std::string path_;
    int fd_ = -1;
    bool placed_ = false;
};

int OpenIn(const std::string& in, struct stat& st) {
    // O_NONBLOCK keeps the open from waiting for a writer when IN is a FIFO; the check for a
    // regular file below then turns it away.
    const int fd = ::open(in.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            throw PairFailure{in, "not-found", {"file not found", "ファイルが見つかりません。"}};
        throw HostFailure{in, errno};
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw PairFailure{
            in, "not-regular", {"not a regular file", "通常のファイルではありません。"}};
    }
    return fd;
}

// OUT may not be there yet, unless it is to be replaced; and it is never IN itself.
void CheckOut(const NewFile& pair, const struct stat& in, bool overwrite) {
    struct stat out {};
    // lstat does not follow a link, so a dangling link at OUT counts as existing too.
    if (::lstat(pair.out.c_str(), &out) != 0) {
        if (errno == ENOENT) return;
        throw HostFailure{pair.out, errno};
    }
    if (!overwrite) throw TemporaryOut::Exists(pair.out);
    // stat follows links here, so an OUT that is a symbolic or hard link to IN is recognised by
    // device and inode, whatever its path looks like.
    if (::stat(pair.out.c_str(), &out) == 0 && out.st_dev == in.st_dev && out.st_ino == in.st_ino) {
        throw PairFailure{pair.out,
                          "out-is-in",
                          {"is IN itself; -n leaves IN as it is",
                           "IN と同じファイルです。-n は IN を変更しません"}};
    }
}

// Converts one pair, or throws what RunNewFiles turns into a report line. The cheap checks and the
// judging come first, so a refused pair leaves no temporary file; whatever throws after that has
// it removed by TemporaryOut's destructor.
FileLine ConvertPair(const Options& options, const NewFile& pair, const Terminal& terminal) {
    struct stat inStat {};
    const int in = OpenIn(pair.in, inStat);
    const auto text = DescriptorInput(in);
    CheckOut(pair, inStat, options.overwriteOut);
    const Verdict verdict = Judge(options, *text);
    if (verdict.status == Status::Failed || verdict.status == Status::Ignored)
        throw PairFailure{pair.in, verdict.reason, verdict.detail, verdict.status};

    TemporaryOut out(pair.out);
    DescriptorOutput output(out.Fd(), false);
    if (verdict.status == Status::Changed) {
        WriteConverted(options, verdict, *text, output);
    } else {
        // A text that needs no change still gets its OUT, as a copy.
        CopyThrough(*text, output);
    }
    // Before Place, so that OUT's name does not appear on a file that still lacks its access
    // settings or date.
    const bool allTaken = out.TakeAttributes(in, inStat, options.keepDate);
    out.Place(pair.out, options.overwriteOut);
    // Only a warning: the pair keeps its status and counts as converted.
    if (!allTaken) {
        std::fprintf(terminal.err, "devezar-batch: %s: %s\n", Escaped(pair.out).c_str(),
                     Wording{"kept readable by its owner only: IN's group, access list or "
                             "attributes could not be given to it",
                             "IN のグループ、アクセス制御リスト、拡張属性を付けられなかったため、"
                             "所有者だけが読めるファイルにしました"}
                         .In(terminal.language)
                         .c_str());
    }
    return {verdict.status, pair.out, std::to_string(verdict.count), {}, verdict.count};
}

}  // namespace

// Each failure is caught inside the loop and becomes the line of its own pair, so one bad pair
// does not stop those after it.
int RunNewFiles(const Options& options, const Terminal& terminal) {
    ProgressLine progress(terminal.err, terminal.progress);
    Report report(terminal.out, options.quiet, options.json, progress);
    for (std::size_t i = 0; i < options.newFiles.size(); ++i) {
        const NewFile& pair = options.newFiles[i];
        progress.Show(i, options.newFiles.size(), pair.in);
        try {
            report.Line(ConvertPair(options, pair, terminal));
        } catch (const PairFailure& failure) {
            report.Line(FileLine{failure.status,
                                 failure.host,
                                 failure.detail.In(terminal.language),
                                 failure.reason,
                                 {}});
        } catch (const HostFailure& failure) {
            report.Line(FileLine{Status::Failed,
                                 failure.host,
                                 HostErrorText(failure.err, terminal.language),
                                 "host-error",
                                 {}});
        } catch (const platform::PlatformError& error) {
            report.Line(FileLine{
                Status::Failed, pair.in, TextBytes(error.description()), "host-error", {}});
        }
    }
    report.Summary(options.newFiles.size());
    // Output to stdout is buffered, so a full disk may show only at this flush. A report that
    // could not be written makes the exit status a failure even if each pair was handled.
    if (std::fflush(terminal.out) != 0 || std::ferror(terminal.out) != 0)
        return kExitSomeNotHandled;
    return report.AllHandled() ? kExitAllHandled : kExitSomeNotHandled;
}

}  // namespace cli
