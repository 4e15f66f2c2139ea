// SPDX-License-Identifier: MIT
#include "core/header_temp_file.h"

#include <utility>

namespace core {

namespace {

// Header blocks are a few hundred bytes; a small buffer keeps the cost of a block's start low.
constexpr std::size_t kBufferSize = std::size_t{16} << 10;

}  // namespace

HeaderTempFile::HeaderTempFile(BatchContext& ctx, const std::u16string& dir,
                               std::u16string_view name, platform::OpenedFile& log)
    : ctx_(ctx), dir_(dir), path_(dir + std::u16string(name)), log_(log) {}

HeaderTempFile::~HeaderTempFile() {
    Drop();
}

void HeaderTempFile::Begin() {
    CloseFile();
    failure_.reset();
    if (!syncTried_) {
        syncTried_ = true;
        try {
            sync_ = ctx_.Fs.OpenDirectorySync(dir_);
        } catch (const platform::PlatformError&) {
            // Not a failure of the batch: the files are then synced one by one, as durable as
            // with the one sync. A directory that is missing fails the file's creation below.
        }
    }
    written_.reset();
    try {
        // Emptying the temporary file must never empty the log that is being read.
        if (log_.IsSameFileAs(path_)) {
            throw platform::PlatformError(platform::ErrorNumber::PathFileAccess,
                                          std::u16string(kLogIsTempFile), path_);
        }
        file_ = ctx_.Fs.CreateOrEmpty(path_);
        written_ = ctx_.Fs.OpenFile(path_);
        writer_ = std::make_unique<platform::LineWriter>(*file_, kBufferSize);
    } catch (const platform::PlatformError& error) {
        Fail(error);
    }
}

void HeaderTempFile::WriteLine(std::string_view bytes) {
    if (!writer_) return;
    try {
        writer_->WriteLine(bytes);
    } catch (const platform::PlatformError& error) {
        Fail(error);
    }
}

void HeaderTempFile::WritePiece(std::string_view bytes) {
    if (!writer_) return;
    try {
        writer_->WritePiece(bytes);
    } catch (const platform::PlatformError& error) {
        Fail(error);
    }
}

void HeaderTempFile::EndLine() {
    if (!writer_) return;
    try {
        writer_->EndLine();
    } catch (const platform::PlatformError& error) {
        Fail(error);
    }
}

std::optional<platform::PlatformError> HeaderTempFile::End() {
    if (writer_) {
        try {
            FinishFile();
        } catch (const platform::PlatformError& error) {
            Fail(error);
        }
        Drop();
    }
    return std::exchange(failure_, std::nullopt);
}

void HeaderTempFile::RenameTo(const std::u16string& target) {
    if (!written_ || !written_->IsSameFileAs(path_)) {
        throw platform::PlatformError(platform::ErrorNumber::PathFileAccess, path_);
    }
    ctx_.Fs.RenameFile(path_, target);
    written_.reset();
}

void HeaderTempFile::EndOfLog() {
    CloseFile();
    if (sync_) {
        platform::ContinueOnError(ctx_.Error, [&] { sync_->Sync(); });
        sync_.reset();
    }
    syncTried_ = false;
}

void HeaderTempFile::CloseFile() {
    if (!writer_) return;
    platform::ContinueOnError(ctx_.Error, [&] { FinishFile(); });
    Drop();
}

void HeaderTempFile::FinishFile() {
    if (sync_) {
        writer_->FinishUnsynced();
    } else {
        writer_->Finish();
    }
}

void HeaderTempFile::Fail(const platform::PlatformError& error) {
    ctx_.Error.Set(error);
    failure_ = error;
    written_.reset();
    Drop();
}

void HeaderTempFile::Drop() {
    // The writer refers to the file, so it goes first.
    writer_.reset();
    file_.reset();
}

}  // namespace core
