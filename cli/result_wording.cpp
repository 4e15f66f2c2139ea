// SPDX-License-Identifier: MIT
#include "cli/result_wording.h"

#include "core/text_rules.h"
#include "platform/file_system.h"

namespace cli {

namespace {

using core::Reason;
using platform::ErrorNumber;

// The words FailureDetail falls back on when the reason has none of its own.
const char* EnglishOf(ErrorNumber number) {
    switch (number) {
        case ErrorNumber::Overflow:
            return "overflow";
        case ErrorNumber::OutOfMemory:
            return "out of memory";
        case ErrorNumber::BadFileName:
            return "bad file name";
        case ErrorNumber::FileNotFound:
            return "file not found";
        case ErrorNumber::FileAlreadyOpen:
            return "file already open";
        case ErrorNumber::DeviceIo:
            return "device input/output error";
        case ErrorNumber::FileExists:
            return "file already exists";
        case ErrorNumber::DiskFull:
            return "disk full";
        case ErrorNumber::InputPastEnd:
            return "input past end of file";
        case ErrorNumber::TooManyFiles:
            return "too many files";
        case ErrorNumber::PermissionDenied:
            return "permission denied";
        case ErrorNumber::DiskNotReady:
            return "disk not ready";
        case ErrorNumber::PathFileAccess:
            return "path/file access error";
        case ErrorNumber::PathNotFound:
            return "path not found";
        case ErrorNumber::Unexpected:
            return "unexpected error";
        case ErrorNumber::NameTooLong:
            return "name too long";
        case ErrorNumber::Cancel:
            return "cancelled";
        case ErrorNumber::UserInterrupt:
            return "interrupted";
    }
    return "unexpected error";
}

// Returns null for None and Failure, which have no words of their own; FailureDetail tests for
// that. SkippedDetail appends the text of BackupExists untested, so that case must keep a string.
const char* EnglishOf(Reason reason) {
    switch (reason) {
        case Reason::NotFound:
            return "file not found";
        case Reason::NotText:
            return "a NUL byte in the content: no text; --force takes it";
        case Reason::LfLineEnds:
            return "LF line ends; --lf converts them";
        case Reason::Utf16Refused:
            return "UTF-16 text is not taken by this mode";
        case Reason::Utf32Refused:
            return "UTF-32 text is not taken by any mode";
        case Reason::OwnBackup:
            return "the file would be its own backup";
        case Reason::NotWritable:
            return "the file cannot be written";
        case Reason::BackupNameRefused:
            return "the backup's name cannot be created";
        case Reason::BackupExists:
            return "the backup exists already; --overwrite-backup replaces it";
        case Reason::BackupOfThisBatch:
            return "the backup name holds the backup this run made of another file";
        case Reason::BackupChangedNow:
            return "the backup name holds a file changed since the run began";
        case Reason::ReplacedMeanwhile:
            return "another file was put at this name during the rewrite";
        case Reason::InUse:
            return "another program has the file open for writing (in use)";
        case Reason::OpenedMeanwhile:
            return "another program opened the file; the rewrite stopped and the file keeps its "
                   "original content";
        case Reason::WrittenMeanwhile:
            return "another program wrote the file during the rewrite; it is left as it is, its "
                   "original in the backup";
        case Reason::None:
        case Reason::Failure:
            break;
    }
    return nullptr;
}

// The window's text with the drive-letter paths of the failure given as host paths.
std::u16string WithHostPaths(std::u16string text, const std::vector<core::FilePath>& paths) {
    for (const core::FilePath& path : paths) {
        // An empty drive would be found at every position and the replacing would never end; an
        // empty host leaves nothing to put in.
        if (path.host.empty() || path.drive.empty()) continue;
        const std::u16string host = platform::HostNameToText(path.host);
        // Both the path as given and its form in lower-case ASCII letters are looked for: with
        // C:\A.LOG standing for /home/a.log, c:\a.log in the text is replaced as well.
        for (const std::u16string& drive : {path.drive, core::AsciiLower(path.drive)}) {
            for (std::size_t at = text.find(drive); at != std::u16string::npos;
                 at = text.find(drive, at + host.size())) {
                // The search goes on behind the inserted host path, so a host path that itself
                // contains the drive text is not replaced over and over.
                text.replace(at, drive.size(), host);
            }
        }
    }
    return text;
}

}  // namespace

std::string FailureDetail(const core::FileFailure& failure, Language language) {
    // The Japanese words are the description the failure carries; only the English ones are put
    // together here from reason, number and paths.
    if (language == Language::Japanese)
        return TextBytes(WithHostPaths(failure.description, failure.paths));
    const char* reason = EnglishOf(failure.reason);
    // The reason's words win; the number's stand in when the reason is None or Failure. Reason
    // None, number DiskFull and a second path /d/a.bak give "disk full: /d/a.bak".
    std::string detail = reason != nullptr ? reason : EnglishOf(failure.number);
    // The file is the line's PATH; any other file the failure concerns is named.
    for (std::size_t i = 1; i < failure.paths.size(); ++i) {
        if (!failure.paths[i].host.empty()) detail += ": " + failure.paths[i].host;
    }
    return detail;
}

namespace {

std::string SkippedDetail(const core::FileResult& result, Language language) {
    std::string detail;
    // Names the backup that is in the way when its host path is known, so the English detail
    // begins "/d/a.bak the backup exists already". Escaping is left to the report.
    if (result.backup && !result.backup->host.empty()) detail = result.backup->host + " ";
    return detail + (language == Language::Japanese ? "このファイルは既に存在します。"
                                                    : EnglishOf(Reason::BackupExists));
}

std::string LastName(const core::FilePath& path) {
    if (!path.host.empty()) return path.host.substr(path.host.rfind('/') + 1);
    // A path without host bytes is cut at its last backslash instead, then turned into host bytes.
    return platform::TextToHostName(path.drive.substr(path.drive.rfind(u'\\') + 1));
}

}  // namespace

// These codes are for programs that read the JSON lines: they do not follow the language, and
// changing one breaks such readers.
std::string ReasonCode(Reason reason) {
    switch (reason) {
        case Reason::None:
            // An empty code makes JsonLine leave out the reason key.
            return {};
        case Reason::Failure:
            return "failure";
        case Reason::NotFound:
            return "not-found";
        case Reason::NotText:
            return "binary";
        case Reason::LfLineEnds:
            return "lf-line-ends";
        case Reason::Utf16Refused:
            return "utf16";
        case Reason::Utf32Refused:
            return "utf32";
        case Reason::OwnBackup:
            return "own-backup";
        case Reason::NotWritable:
            return "not-writable";
        case Reason::BackupNameRefused:
            return "backup-name-refused";
        case Reason::BackupExists:
            return "backup-exists";
        case Reason::BackupOfThisBatch:
            return "backup-of-this-run";
        case Reason::BackupChangedNow:
            return "backup-changed";
        case Reason::ReplacedMeanwhile:
            return "replaced-meanwhile";
        case Reason::InUse:
            return "in-use";
        case Reason::OpenedMeanwhile:
            return "opened-meanwhile";
        case Reason::WrittenMeanwhile:
            return "written-meanwhile";
    }
    return "failure";
}

// The remarks on a file that is no failure follow its count, so that a private backup is told.
std::string WithNotes(std::string detail, const core::FileResult& result, Language language) {
    // Each note is added after a semicolon: 12 changes and a failed sync give "12; backup kept: a
    // sync of the file system failed". The bare number stays available in the line's count.
    for (const core::FileNote& note : result.notes) {
        detail += "; ";
        if (language == Language::Japanese) {
            detail += TextBytes(note.description);
        } else if (note.kind == core::NoteKind::BackupKeptAfterFailedSync) {
            detail += "backup kept: a sync of the file system failed";
        } else {
            // Any kind other than BackupKeptAfterFailedSync gets these words, so a new NoteKind
            // needs a branch of its own above.
            detail +=
                "backup kept readable by its owner only: the original's group, access list or "
                "attributes could not be given to it";
        }
    }
    return detail;
}

std::vector<FileLine> LinesOfResult(const core::FileResult& result, const std::string& host,
                                    Language language) {
    std::vector<FileLine> lines;
    // Header files are listed whatever the status, so a failed result still reports the ones it
    // holds. Each line takes the log's host as its path and the header's last name as its detail.
    for (const core::FilePath& header : result.headerFiles)
        lines.push_back({Status::Created, host, LastName(header), {}, {}});
    switch (result.status) {
        case core::FileStatus::Failed:
            // One line for each failure, each with its own reason code; an empty list gives no
            // line.
            for (const core::FileFailure& failure : result.failures) {
                lines.push_back({Status::Failed,
                                 host,
                                 FailureDetail(failure, language),
                                 ReasonCode(failure.reason),
                                 {}});
            }
            break;
        case core::FileStatus::Ignored:
            // front() needs at least one failure, so an ignored result must carry one. The words
            // come from that failure, the code from the result's own reason.
            lines.push_back({Status::Ignored,
                             host,
                             FailureDetail(result.failures.front(), language),
                             ReasonCode(result.reason),
                             {}});
            break;
        case core::FileStatus::Skipped:
            lines.push_back({Status::Skipped,
                             host,
                             SkippedDetail(result, language),
                             ReasonCode(result.reason),
                             {}});
            break;
        // No line of its own: the header lines above have said it.
        case core::FileStatus::Created:
            break;
        case core::FileStatus::Changed:
        case core::FileStatus::Unchanged: {
            const Status status =
                result.status == core::FileStatus::Changed ? Status::Changed : Status::Unchanged;
            // The count goes out twice: as text in the detail, where notes may follow, and as a
            // number for JSON. Zero changes still write a count of 0, as the optional is set.
            lines.push_back({status,
                             host,
                             WithNotes(std::to_string(result.changes), result, language),
                             {},
                             result.changes});
            break;
        }
    }
    return lines;
}

}  // namespace cli
