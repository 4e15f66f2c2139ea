// SPDX-License-Identifier: MIT
#include "core/header_temp_file.h"

#include <utility>

#include "core/header_failure.h"

namespace core {

namespace {

// Header blocks are a few hundred bytes; a small buffer keeps the cost of a block's start low.
constexpr std::size_t kBufferSize = std::size_t{16} << 10;

}  // namespace

HeaderTempFile::HeaderTempFile(BatchContext& ctx, const std::u16string& dir,
                               std::u16string_view name, platform::OpenedFile& log)
    : ctx_(ctx), dir_(dir), name_(name), path_(dir + name_), log_(log) {}

HeaderTempFile::~HeaderTempFile() {
    Drop();
}

// A true result doesn't mean that the file exists: a failed creation also returns true but leaves
// no writer, so the scan goes on, the block's lines are dropped and End() returns the failure.
bool HeaderTempFile::Begin() {
    // Comes before the resets: a block still open here needs its writer finished while file_,
    // which the writer writes to, is alive.
    CloseFile();
    failure_.reset();
    file_.reset();
    written_ = false;
    if (const auto& stopped = ctx_.HeaderDir.Stopped()) {
        FailConcerning(ctx_, *stopped, path_);
        return false;
    }
    try {
        out_ = &ctx_.HeaderDir.Directory(ctx_.Fs, dir_);
    } catch (const platform::PlatformError& error) {
        Fail(error, dir_);
        return true;
    }
    try {
        // The log being read is never the entry that the new file takes the name of. Once this
        // file's own block went to its header file, the name was left free by that rename.
        if (nameMayBeTaken_ && log_.IsSameFileAs(path_)) {
            throw platform::PlatformError(platform::ErrorNumber::PathFileAccess,
                                          std::u16string(kLogIsTempFile), path_);
        }
        // Set before the creation, so that the next Begin() compares the name with the log again
        // even if CreateNew() throws.
        nameMayBeTaken_ = true;
        file_ = out_->CreateNew(name_);
        writer_ = std::make_unique<platform::LineWriter>(file_->Output(), kBufferSize);
    } catch (const platform::OldEntryStays& error) {
        ctx_.HeaderDir.Stop(error);
        Fail(error);
        return false;
    } catch (const platform::PlatformError& error) {
        Fail(error);
    }
    return true;
}

void HeaderTempFile::WriteLine(std::string_view bytes) {
    // No writer means that no block is open or that this one failed, which Fail() has then
    // reported already; the bytes are dropped.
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
            written_ = true;
        } catch (const platform::PlatformError& error) {
            Fail(error);
        }
        Drop();
    }
    // Hands the failure over and empties it, so a second call returns nothing.
    return std::exchange(failure_, std::nullopt);
}

void HeaderTempFile::RenameTo(const std::u16string& target) {
    if (!written_ || !file_) {
        throw platform::PlatformError(platform::ErrorNumber::PathFileAccess, path_);
    }
    // If this throws, file_ and written_ keep their values, so the caller can try again with
    // another target.
    file_->RenameTo(target);
    file_.reset();
    written_ = false;
    nameMayBeTaken_ = false;
}

void HeaderTempFile::EndOfLog() {
    CloseFile();
    // out_ is null when no block of this log got the directory; clearing it below keeps a second
    // call from syncing again.
    if (out_ != nullptr) platform::ContinueOnError(ctx_.Error, [&] { out_->Sync(); });
    out_ = nullptr;
}

void HeaderTempFile::CloseFile() {
    if (!writer_) return;
    // written_ stays false on this path, so a block that never reached End() cannot be renamed.
    platform::ContinueOnError(ctx_.Error, [&] { FinishFile(); });
    Drop();
}

void HeaderTempFile::FinishFile() {
    writer_->FinishUnsynced();
}

void HeaderTempFile::Fail(const platform::PlatformError& error) {
    Fail(error, path_);
}

void HeaderTempFile::Fail(const platform::PlatformError& error, const std::u16string& concerned) {
    FailConcerning(ctx_, error, concerned);
    failureConcerns_ = concerned;
    failure_ = error;
    written_ = false;
    // With the writer gone, later writes of the block do nothing, so its first failure is the one
    // kept.
    Drop();
}

void HeaderTempFile::Drop() {
    // The file stays held for its rename; only its writer goes.
    writer_.reset();
}

}  // namespace core
