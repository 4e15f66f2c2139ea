// SPDX-License-Identifier: MIT
#include "core/safe_point_output.h"

#include "platform/interrupts.h"

namespace core {

platform::PlatformError StopError(const std::u16string& path) {
    if (platform::InterruptSignal() != 0) {
        return platform::PlatformError(platform::ErrorNumber::UserInterrupt, path);
    }
    return platform::PlatformError(platform::ErrorNumber::FileAlreadyOpen,
                                   u"変更中に別のプログラムがこのファイルを開きました。", path);
}

void SafePointOutput::Write(const char* data, std::size_t size) {
    // Only this file's lease counts: a batch that holds several files at once may be asked for
    // another of them, which it gives back when it gets to it.
    if (platform::InterruptSignal() != 0 || file_.ClaimedByAnother()) throw StopError(path_);
    output_->Write(data, size);
}

}  // namespace core
