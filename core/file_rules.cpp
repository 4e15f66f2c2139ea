// SPDX-License-Identifier: MIT
#include "core/file_rules.h"

#include <memory>

#include "core/batch_context.h"
#include "core/file_record.h"
#include "core/text_rules.h"
#include "core/text_scan.h"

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

bool SameFile(const platform::FileFacts& a, const platform::FileFacts& b) {
    return a.device == b.device && a.inode == b.inode;
}

// A file whose backup would be the file itself, by its name (x.bak) or because the backup name
// leads to it (a link, a hard link), would have no copy left to read from once it is overwritten.
// A lookup that cannot tell keeps the file as it is too.
bool IsOwnBackup(BatchContext& ctx, platform::OpenedFile& file, const std::u16string& FName,
                 const std::u16string& backup) {
    bool same = AsciiLower(FName) == AsciiLower(backup);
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
// would be cut apart at bytes that belong to other characters.
bool IsRefusedByMark(BatchContext& ctx, platform::OpenedFile& file, const std::u16string& FName,
                     bool takesUtf16, std::optional<platform::ByteOrder>& mark) {
    std::string first;
    if (!ContinueOnError(ctx.Error, [&] {
            const std::unique_ptr<platform::InputFile> input = file.ReadFromStart();
            first = platform::ReadFirstBytes(*input, platform::kUtf32MarkSize);
        })) {
        return true;
    }
    if (platform::IsUtf32Mark(first)) {
        Refuse(ctx, Reason::Utf32Refused,
               PlatformError(ErrorNumber::PathFileAccess,
                             u"UTF-32 のテキストファイルは変更できません。", FName));
        return true;
    }
    mark = platform::ByteOrderMarkOf(first);
    if (!mark || takesUtf16) return false;
    Refuse(ctx, Reason::Utf16Refused,
           PlatformError(ErrorNumber::PathFileAccess,
                         u"UTF-16 のテキストファイルは変更できません。", FName));
    return true;
}

// The whole file is read for the rule, so that a NUL anywhere in its content is found before
// anything is asked or copied.
bool IsRefusedAsBinary(BatchContext& ctx, platform::OpenedFile& file, const std::u16string& FName,
                       const std::optional<platform::ByteOrder>& mark, TextScan& scan) {
    if (!ContinueOnError(ctx.Error, [&] {
            const std::unique_ptr<platform::InputFile> input = file.ReadFromStart();
            const bool lf = ctx.Rules.lfEndsLines;
            scan = mark ? ScanUtf16Text(*input, *mark, lf) : ScanCp932Text(*input, lf);
        })) {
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
bool IsNotWritable(BatchContext& ctx, const std::u16string& FName) {
    std::string host;
    try {
        host = ctx.Fs.ToHost(FName);
    } catch (const PlatformError&) {
        return false;  // a view without host paths finds out at the write, as before
    }
    const int err = platform::WriteAccessOfHostFile(host);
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
    beganNs_ = platform::HostClockNs();
}

void BatchBackups::Made(platform::FileSystem& fs, const std::u16string& backup,
                        const std::u16string& owner) {
    made_[AsciiLower(backup)] = {owner, FactsOf(fs, backup)};
}

std::optional<std::u16string> BatchBackups::OwnerOf(platform::FileSystem& fs,
                                                    const std::u16string& backup) {
    const auto found = made_.find(AsciiLower(backup));
    if (found == made_.end()) return std::nullopt;
    if (!found->second.facts) return found->second.owner;
    // A backup of this batch that another program replaced or removed meanwhile is no longer one.
    const std::optional<platform::FileFacts> now = FactsOf(fs, backup);
    if (now && SameFile(*now, *found->second.facts)) return found->second.owner;
    return std::nullopt;
}

bool BatchBackups::ChangedSinceBegin(platform::FileSystem& fs, const std::u16string& backup) const {
    if (!beganNs_) return false;  // an operation run on its own, outside a batch
    const std::optional<platform::FileFacts> facts = FactsOf(fs, backup);
    return facts && facts->changeTimeNs >= *beganNs_;
}

bool BackupNameIsFree(BatchContext& ctx, const std::u16string& FName,
                      const std::u16string& backup) {
    if (const std::optional<std::u16string> owner = ctx.Backups.OwnerOf(ctx.Fs, backup)) {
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
    bool taken = false;
    if (!ContinueOnError(ctx.Error, [&] { taken = ctx.Fs.IsPlainFile(backup); })) return false;
    if (!taken || !ctx.Backups.ChangedSinceBegin(ctx.Fs, backup)) return true;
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
    if (IsRefusedByMark(ctx, file, FName, takesUtf16, mark)) return false;
    return !IsRefusedAsBinary(ctx, file, FName, mark, scan);
}

bool PassesLineEndRule(BatchContext& ctx, const std::u16string& FName, const TextScan& scan) {
    if (!ctx.Rules.passOverLfFiles || ctx.Rules.lfEndsLines || scan.loneLfs == 0) return true;
    Refuse(ctx, Reason::LfLineEnds,
           PlatformError(ErrorNumber::PathFileAccess,
                         u"LF だけの行末があるため変更していません（--lf で変換します）。", FName));
    return false;
}

bool PassesWriteRules(BatchContext& ctx, const std::u16string& FName,
                      const std::u16string& backup) {
    if (IsNotWritable(ctx, FName)) return false;
    if (IsBackupNameRefused(ctx, FName, backup)) return false;
    return BackupNameIsFree(ctx, FName, backup);
}

}  // namespace core
