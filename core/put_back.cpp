// SPDX-License-Identifier: MIT
#include "core/put_back.h"

#include <vector>

#include "core/file_record.h"

namespace core {

namespace {

// Rewrites the file in place from the backup's bytes, so that it keeps its inode, owner and mode;
// only the bytes that differ are written, and the file gets its old modification time back.
void RewriteFromBackup(platform::OpenedFile& file, platform::OpenedFile& backup) {
    const auto input = backup.ReadFromStart();
    const auto output = file.RewriteInPlace(true);
    std::vector<char> buffer(std::size_t{1} << 20);
    for (;;) {
        const std::size_t got = input->Read(buffer.data(), buffer.size());
        if (got == 0) break;
        output->Write(buffer.data(), got);
    }
    output->Finish();
}

// What another program wrote meanwhile is in the file alone: the file stays as it is, with the
// backup beside it.
bool ChangedElsewhere(BatchContext& ctx, platform::OpenedFile& file, platform::OpenedFile& backup) {
    bool changed = false;
    if (!platform::ContinueOnError(ctx.Error, [&] { changed = file.ChangedMeanwhile(); })) {
        return true;
    }
    if (changed) {
        ctx.Error.Set(platform::PlatformError(
            platform::ErrorNumber::PathFileAccess,
            u"変更中に別のプログラムがこのファイルに書き込みました。",
            file.Path() + u"\n元の内容はバックアップファイルに残っています: " + backup.Path()));
    }
    return changed;
}

}  // namespace

void PutBackUnchanged(BatchContext& ctx, platform::OpenedFile& file, platform::OpenedFile& backup) {
    try {
        RewriteFromBackup(file, backup);
    } catch (const platform::PlatformError& error) {
        if (!ChangedElsewhere(ctx, file, backup)) PutBackFromBackup(ctx, file, backup, error);
        return;
    }
    if (!ChangedElsewhere(ctx, file, backup) &&
        platform::ContinueOnError(ctx.Error, [&] { backup.Delete(); })) {
        NoteBackupGone(ctx);
    }
}

platform::PlatformError WithNote(const platform::PlatformError& cause, const std::u16string& note) {
    return platform::PlatformError(cause.number(), cause.description(), note);
}

void PutBackFromBackup(BatchContext& ctx, platform::OpenedFile& file, platform::OpenedFile& backup,
                       const platform::PlatformError& cause) {
    const std::u16string backupName = backup.Path();
    try {
        RewriteFromBackup(file, backup);
        ctx.Error.Set(WithNote(
            cause, u"ファイルは元の内容に戻しました。バックアップも残してあります: " + backupName));
        return;
    } catch (const platform::PlatformError&) {
        // The same fault may strike again while writing in place; one rename of the complete copy
        // over the file needs neither a read nor any space.
    }
    try {
        backup.ReplaceOriginal(file);
    } catch (const platform::PlatformError&) {
        ctx.Error.Set(
            WithNote(cause, u"元の内容はバックアップファイルに残っています: " + backupName));
        return;
    }
    // The content is whole under its own name again; a fresh backup beside it is only a courtesy.
    try {
        backup.CopyTo(backupName);
    } catch (const platform::PlatformError&) {
        NoteBackupGone(ctx);
        ctx.Error.Set(
            WithNote(cause, u"ファイルは元の内容に戻しました（バックアップは作れませんでした）。"));
        return;
    }
    ctx.Error.Set(WithNote(
        cause, u"ファイルは元の内容に戻しました。バックアップも残してあります: " + backupName));
}

}  // namespace core
