// SPDX-License-Identifier: MIT
#include "core/header_output.h"

namespace core {

// Keeps one directory open across calls with the same name; a failed open is stored and thrown
// again by later calls until Release.
platform::OutputDirectory& HeaderOutput::Directory(platform::FileSystem& fs,
                                                   const std::u16string& dir) {
    if (failure_) throw platform::PlatformError(failure_->number(), failure_->description(), {});
    if (held_ && dir == dir_) return *held_;
    // Let go before the next open, so two directories are not held at once.
    held_.reset();
    try {
        held_ = fs.OpenOutputDirectory(dir);
    } catch (const platform::PlatformError& error) {
        failure_ = error;
        throw;
    }
    dir_ = dir;
    return *held_;
}

void HeaderOutput::Release() {
    held_.reset();
    dir_.clear();
    failure_.reset();
    stopped_.reset();
}

}  // namespace core
