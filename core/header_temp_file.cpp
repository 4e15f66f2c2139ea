#include "core/header_temp_file.h"

#include <utility>

namespace core {

namespace {

// Header blocks are a few hundred bytes; a small buffer keeps the cost of a block's start low.
constexpr std::size_t kBufferSize = std::size_t{16} << 10;

}  // namespace

HeaderTempFile::HeaderTempFile(BatchContext& ctx, std::u16string path)
    : ctx_(ctx), path_(std::move(path)) {}

HeaderTempFile::~HeaderTempFile() {
    Drop();
}

void HeaderTempFile::Begin() {
    Close();
    failure_.reset();
    try {
        file_ = ctx_.Fs.CreateOrEmpty(path_);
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

std::optional<platform::PlatformError> HeaderTempFile::End() {
    if (writer_) {
        try {
            writer_->Finish();
        } catch (const platform::PlatformError& error) {
            Fail(error);
        }
        Drop();
    }
    return std::exchange(failure_, std::nullopt);
}

void HeaderTempFile::Close() {
    if (!writer_) return;
    platform::ContinueOnError(ctx_.Error, [&] { writer_->Finish(); });
    Drop();
}

void HeaderTempFile::Fail(const platform::PlatformError& error) {
    ctx_.Error.Set(error);
    failure_ = error;
    Drop();
}

void HeaderTempFile::Drop() {
    // The writer refers to the file, so it goes first.
    writer_.reset();
    file_.reset();
}

}  // namespace core
