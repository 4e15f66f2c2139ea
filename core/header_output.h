// SPDX-License-Identifier: MIT
#pragma once
// The output directory of one batch's header files, opened and locked by the batch's first log
// and held until the batch ends, so that no other batch makes header files there meanwhile.
//
// A batch that cannot have the directory (another batch holds it, it is missing) makes no header
// file at all: the failure is given to every block of the batch, without a second try. A failure
// that leaves the temporary file's name taken by an entry the batch cannot remove stops the
// batch's header files: no block could be written under that name.
#include <memory>
#include <optional>
#include <string>

#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/output_directory.h"

namespace core {

class HeaderOutput {
  public:
    // The directory `dir` (ending with a backslash) of `fs`, opened at the batch's first call.
    // Throws PlatformError, the batch's failure once there is one.
    platform::OutputDirectory& Directory(platform::FileSystem& fs, const std::u16string& dir);
    // Ends the batch's header files with `error`; Stopped() tells it from then on.
    void Stop(const platform::PlatformError& error) { stopped_ = error; }
    const std::optional<platform::PlatformError>& Stopped() const { return stopped_; }
    // At the end of the batch: the directory and its lock are let go, and a failure forgotten.
    void Release();

  private:
    std::u16string dir_;
    std::unique_ptr<platform::OutputDirectory> held_;
    std::optional<platform::PlatformError> failure_;
    std::optional<platform::PlatformError> stopped_;
};

}  // namespace core
