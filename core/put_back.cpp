// SPDX-License-Identifier: MIT
#include "core/put_back.h"

#include <vector>

namespace core {

namespace {

// Rewrites the file in place from the backup's bytes, so that it keeps its inode, owner and mode.
void RewriteFromBackup(platform::FileSystem& fs, const std::u16string& FName,
                       const std::u16string& backup) {
    const auto input = fs.OpenRead(backup);
    const auto output = fs.OpenRewrite(FName);
    std::vector<char> buffer(std::size_t{1} << 20);
    for (;;) {
        const std::size_t got = input->Read(buffer.data(), buffer.size());
        if (got == 0) break;
        output->Write(buffer.data(), got);
    }
    output->Finish();
}

}  // namespace

void PutBackUnchanged(BatchContext& ctx, const std::u16string& FName,
                      const std::u16string& backup) {
    try {
        RewriteFromBackup(ctx.Fs, FName, backup);
    } catch (const platform::PlatformError& error) {
        PutBackFromBackup(ctx, FName, backup, error);
        return;
    }
    platform::ContinueOnError(ctx.Error, [&] { ctx.Fs.DeleteFile(backup); });
}

platform::PlatformError WithNote(const platform::PlatformError& cause, const std::u16string& note) {
    return platform::PlatformError(cause.number(), cause.description(), note);
}

void PutBackFromBackup(BatchContext& ctx, const std::u16string& FName, const std::u16string& backup,
                       const platform::PlatformError& cause) {
    try {
        RewriteFromBackup(ctx.Fs, FName, backup);
        ctx.Error.Set(WithNote(
            cause, u"ファイルは元の内容に戻しました。バックアップも残してあります: " + backup));
        return;
    } catch (const platform::PlatformError&) {
        // The same fault may strike again while writing in place; one rename of the complete copy
        // over the file needs neither a read nor any space.
    }
    try {
        ctx.Fs.ReplaceFile(backup, FName);
    } catch (const platform::PlatformError&) {
        ctx.Error.Set(WithNote(cause, u"元の内容はバックアップファイルに残っています: " + backup));
        return;
    }
    // The content is whole under its own name again; a fresh backup beside it is only a courtesy.
    try {
        ctx.Fs.CopyFile(FName, backup);
    } catch (const platform::PlatformError&) {
        ctx.Error.Set(
            WithNote(cause, u"ファイルは元の内容に戻しました（バックアップは作れませんでした）。"));
        return;
    }
    ctx.Error.Set(WithNote(
        cause, u"ファイルは元の内容に戻しました。バックアップも残してあります: " + backup));
}

}  // namespace core
