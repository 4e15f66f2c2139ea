// SPDX-License-Identifier: MIT
#include "core/file_rules.h"

#include <memory>

#include "core/batch_context.h"
#include "core/file_record.h"
#include "core/text_rules.h"
#include "core/text_scan.h"
#include "platform/ascii_case.h"
#include "platform/first_bytes_input.h"

namespace core {

namespace {

using platform::ContinueOnError;
using platform::ErrorNumber;
using platform::PlatformError;

std::optional<platform::FileFacts> FactsOf(platform::FileSystem& fs, const std::u16string& path) {
    try {
        return platform::FactsOfHostFile(fs.ToHost(path));
    } catch (const PlatformError&) {
        return std::nullopt;
    }
}

// A file whose backup would be the file itself, by its name (x.bak) or because the backup name
// leads to it (a link, a hard link), would have no copy left to read from once it is overwritten.
// A lookup that cannot tell keeps the file as it is too.
bool IsOwnBackup(BatchContext& ctx, platform::OpenedFile& file, const std::u16string& FName,
                 const std::u16string& backup) {
    bool same = platform::EqualFolded(FName, backup);
    if (!same && !ContinueOnError(ctx.Error, [&] { same = file.IsSameFileAs(backup); })) {
        return true;
    }
    if (same) {
        Refuse(ctx, Reason::OwnBackup,
               PlatformError(ErrorNumber::PathFileAccess,
                             u"バックアップファイルと同じ名前のファイルは変更できません。", FName));
    }
    return same;
}

// UTF-32 text fits no line rules of the program and is refused by every operation. A UTF-16 file
// is refused by an operation that has no 16-bit lines for it: read as code page 932, its lines
// would be cut apart at bytes that belong to other characters. Otherwise the whole file is read
// for the rule on text, so that a NUL anywhere in its content is found before anything is asked
// or copied; the mark and the rest come from one reading.
bool IsRefusedAsText(BatchContext& ctx, platform::OpenedFile& file, const std::u16string& FName,
                     bool takesUtf16, std::optional<platform::ByteOrder>& mark, TextScan& scan) {
    std::optional<Reason> refusal;
    if (!ContinueOnError(ctx.Error, [&] {
            const std::unique_ptr<platform::InputFile> input = file.ReadFromStart();
            platform::FirstBytesInput fromStart(*input);
            const std::string_view first = fromStart.First(platform::kUtf32MarkSize);
            if (platform::IsUtf32Mark(first)) {
                refusal = Reason::Utf32Refused;
                return;
            }
            mark = platform::ByteOrderMarkOf(first);
            if (mark && !takesUtf16) {
                refusal = Reason::Utf16Refused;
                return;
            }
            const bool lf = ctx.Rules.lfEndsLines;
            scan = mark ? ScanUtf16Text(fromStart, *mark, lf) : ScanCp932Text(fromStart, lf);
        })) {
        return true;
    }
    if (refusal) {
        const char16_t* kind = *refusal == Reason::Utf32Refused ? u"UTF-32" : u"UTF-16";
        Refuse(
            ctx, *refusal,
            PlatformError(ErrorNumber::PathFileAccess,
                          std::u16string(kind) + u" のテキストファイルは変更できません。", FName));
        return true;
    }
    if (!scan.binary || ctx.Rules.binaryAllowed) return false;
    Refuse(ctx, Reason::NotText,
           PlatformError(ErrorNumber::PathFileAccess,
                         u"テキストファイルではないため変更できません。", FName));
    return true;
}

// Without this check a file the process may not write would be copied first and its backup left
// behind by the failed write, where the next run would meet it.
// A file opened for writing has shown that it may be written, by that very opening.
bool IsNotWritable(BatchContext& ctx, const std::u16string& FName,
                   const platform::OpenedFile& file) {
    const int err = file.WriteAccess();
    if (err == 0) return false;
    Refuse(ctx, Reason::NotWritable, platform::FromErrno(err, FName));
    return true;
}

// The view refuses to create a reserved device name (aux.bak) or a name with one of its signs, so
// such a file could never get its backup.
bool IsBackupNameRefused(BatchContext& ctx, const std::u16string& FName,
                         const std::u16string& backup) {
    const std::u16string name = backup.substr(backup.rfind(u'\\') + 1);
    if (!platform::IsForbiddenName(name)) return false;
    Refuse(ctx, Reason::BackupNameRefused,
           PlatformError(ErrorNumber::BadFileName,
                         u"バックアップファイルの名前 " + name +
                             u" は作れないため、このファイルは変更していません。",
                         FName),
           {backup});
    return true;
}

}  // namespace

void BatchBackups::Begin() {
    made_.clear();
    planned_.clear();
    beganNs_ = platform::HostClockNs();
}

// The copy's own descriptor tells which file it is; its name is looked up only where the view
// cannot say.
void BatchBackups::Made(platform::FileSystem& fs, const platform::OpenedFile& copy,
                        const std::u16string& owner) {
    std::optional<platform::FileFacts> facts = copy.Identity();
    if (!facts) facts = FactsOf(fs, copy.Path());
    if (facts) {
        made_[{facts->device, facts->inode}] = owner;
    } else {
        planned_[AsciiLower(copy.Path())] = owner;  // a view without host files keeps the name
    }
}

void BatchBackups::Planned(const std::u16string& backup, const std::u16string& owner) {
    planned_[AsciiLower(backup)] = owner;
}

// A backup of this batch is known by its identity, so that one another program replaced or
// removed meanwhile is no longer taken for it; a planned one (a dry run's) by its name.
std::optional<std::u16string> BatchBackups::OwnerOf(
    const std::u16string& backup, const std::optional<platform::FileFacts>& facts) const {
    if (facts) {
        const auto found = made_.find({facts->device, facts->inode});
        if (found != made_.end()) return found->second;
    }
    const auto planned = planned_.find(AsciiLower(backup));
    if (planned != planned_.end()) return planned->second;
    return std::nullopt;
}

bool BatchBackups::ChangedSinceBegin(const std::optional<platform::FileFacts>& facts) const {
    // An operation run on its own, outside a batch, has no beginning to compare with.
    return beganNs_ && facts && facts->changeTimeNs >= *beganNs_;
}

// Only a taken name costs a look at its file: in most batches no backup name is taken.
bool BackupNameIsFree(BatchContext& ctx, const std::u16string& FName, const std::u16string& backup,
                      bool taken) {
    const std::optional<platform::FileFacts> facts = taken ? FactsOf(ctx.Fs, backup) : std::nullopt;
    if (!taken && !ctx.Rules.dryRun) return true;
    if (const std::optional<std::u16string> owner = ctx.Backups.OwnerOf(backup, facts)) {
        Refuse(ctx, Reason::BackupOfThisBatch,
               PlatformError(ErrorNumber::FileExists,
                             u"バックアップファイル " + AsciiUpper(backup) + u" は、この処理で " +
                                 AsciiLower(*owner) +
                                 u" のバックアップとして作ったものです。上書きしないため、このファ"
                                 u"イルは変更していません。",
                             FName),
               {backup, *owner});
        return false;
    }
    if (!ctx.Backups.ChangedSinceBegin(facts)) return true;
    Refuse(ctx, Reason::BackupChangedNow,
           PlatformError(ErrorNumber::FileExists,
                         u"バックアップファイル " + AsciiUpper(backup) +
                             u" はこの処理の開始後に作られたか変更されています。上書きしないため、"
                             u"このファイルは変更していません。",
                         FName),
           {backup});
    return false;
}

bool PassesTextRules(BatchContext& ctx, platform::OpenedFile& file, const std::u16string& FName,
                     const std::u16string& backup, bool takesUtf16,
                     std::optional<platform::ByteOrder>& mark, TextScan& scan) {
    if (IsOwnBackup(ctx, file, FName, backup)) return false;
    return !IsRefusedAsText(ctx, file, FName, takesUtf16, mark, scan);
}

bool PassesLineEndRule(BatchContext& ctx, const std::u16string& FName, const TextScan& scan) {
    if (!ctx.Rules.passOverLfFiles || ctx.Rules.lfEndsLines || scan.loneLfs == 0) return true;
    Refuse(ctx, Reason::LfLineEnds,
           PlatformError(ErrorNumber::PathFileAccess,
                         u"LF だけの行末があるため変更していません（--lf で変換します）。", FName));
    return false;
}

bool PassesWriteRules(BatchContext& ctx, const platform::OpenedFile& file,
                      const std::u16string& FName, const std::u16string& backup) {
    if (IsNotWritable(ctx, FName, file)) return false;
    return !IsBackupNameRefused(ctx, FName, backup);
}

}  // namespace core
