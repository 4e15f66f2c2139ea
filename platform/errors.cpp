// SPDX-License-Identifier: MIT
#include "platform/errors.h"

#include <cerrno>

namespace platform {

std::u16string DescriptionOf(ErrorNumber number) {
    switch (number) {
        case ErrorNumber::UserInterrupt:
            return u"ユーザーによる割り込みが発生しました。";
        case ErrorNumber::Overflow:
            return u"オーバーフローしました。";
        case ErrorNumber::OutOfMemory:
            return u"メモリが不足しています。";
        case ErrorNumber::BadFileName:
            return u"ファイル名または番号が不正です。";
        case ErrorNumber::FileNotFound:
            return u"ファイルが見つかりません。";
        case ErrorNumber::FileAlreadyOpen:
            return u"ファイルは既に開かれています。";
        case ErrorNumber::DeviceIo:
            return u"デバイス I/O エラーです。";
        case ErrorNumber::FileExists:
            return u"既に同名のファイルが存在しています。";
        case ErrorNumber::DiskFull:
            return u"ディスクの空き容量が不足しています。";
        case ErrorNumber::InputPastEnd:
            return u"ファイルの終わりを越えて読み込もうとしました。";
        case ErrorNumber::TooManyFiles:
            return u"ファイルが多すぎます。";
        case ErrorNumber::PermissionDenied:
            return u"書き込みが禁止されています。";
        case ErrorNumber::DiskNotReady:
            return u"ディスクの準備ができていません。";
        case ErrorNumber::PathFileAccess:
            return u"パス名が無効です。";
        case ErrorNumber::PathNotFound:
            return u"パスが見つかりません。";
        case ErrorNumber::NameTooLong:
            return u"選択したファイル名が長すぎます。";
        case ErrorNumber::Cancel:
            return u"キャンセルされました。";
        case ErrorNumber::Unexpected:
            break;
    }
    return u"予期しないエラーが発生しました。";
}

PlatformError::PlatformError(ErrorNumber number, const std::u16string& detail)
    : PlatformError(number, DescriptionOf(number), detail) {}

PlatformError::PlatformError(ErrorNumber number, std::u16string description,
                             const std::u16string& detail)
    : number_(number), description_(std::move(description)) {
    if (!detail.empty()) {
        description_ += u'\n';
        description_ += detail;
    }
}

PlatformError FromErrno(int err, const std::u16string& detail) {
    switch (err) {
        case ENOENT:
            return PlatformError(ErrorNumber::FileNotFound, detail);
        case ENOTDIR:
            return PlatformError(ErrorNumber::PathNotFound, detail);
        case EEXIST:
            return PlatformError(ErrorNumber::FileExists, detail);
        case ENOSPC:
        case EDQUOT:
            return PlatformError(ErrorNumber::DiskFull, detail);
        // The file-size limit of the process (or of the file system) stops a write part way, as a
        // full disk does; the words say that this file could not be written in full.
        case EFBIG:
            return PlatformError(
                ErrorNumber::DiskFull,
                u"ファイルを最後まで書き込めませんでした（ファイルの大きさの上限を超えます）。",
                detail);
        // The original had no number of its own for a write-protected disk: the number is that of
        // a refused write, and the words say why.
        case EROFS:
            return PlatformError(ErrorNumber::PermissionDenied,
                                 u"ディスクが書き込み禁止になっています。", detail);
        // A refused read or open is as much "permission denied" as a refused write, so the words
        // do not speak of writing.
        case EACCES:
        case EPERM:
            return PlatformError(ErrorNumber::PermissionDenied, u"アクセスが拒否されました。",
                                 detail);
        case ETXTBSY:
            return PlatformError(ErrorNumber::PermissionDenied, detail);
        case EMFILE:
        case ENFILE:
            return PlatformError(ErrorNumber::TooManyFiles, detail);
        case ENOMEM:
            return PlatformError(ErrorNumber::OutOfMemory, detail);
        case EISDIR:
        case ELOOP:
        case ENAMETOOLONG:
        case EINVAL:
            return PlatformError(ErrorNumber::PathFileAccess, detail);
        case ENODEV:
        case ENXIO:
        case ENOMEDIUM:
            return PlatformError(ErrorNumber::DiskNotReady, detail);
        case EIO:
        default:
            return PlatformError(ErrorNumber::DeviceIo, detail);
    }
}

void PendingError::Set(const PlatformError& error) {
    pending_ = true;
    number_ = error.number();
    description_ = error.description();
    // One failure set again on its way up (a step that records it, its caller that passes it on)
    // is still one failure.
    if (all_.empty() || all_.back() != description_) {
        all_.push_back(description_);
        allNumbers_.push_back(number_);
    }
}

void PendingError::Clear() {
    pending_ = false;
    number_ = ErrorNumber::Unexpected;
    description_.clear();
    all_.clear();
    allNumbers_.clear();
}

bool ContinueOnError(PendingError& pending, StepRef step) {
    try {
        step();
        return true;
    } catch (const PlatformError& error) {
        pending.Set(error);
        return false;
    }
}

}  // namespace platform
