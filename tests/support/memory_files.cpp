// SPDX-License-Identifier: MIT
#include "support/memory_files.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace testing_support {

// Serves bytes from one string and collects written bytes in another, each side throwing once its
// byte limit is passed. Calls are counted before anything can throw, so failing ones show in the
// counters too.
MemoryInput::MemoryInput(std::string bytes, std::size_t chunk, std::size_t failAfter,
                         platform::ErrorNumber error)
    : bytes_(std::move(bytes)),
      chunk_(std::max<std::size_t>(chunk, 1)),
      failAfter_(failAfter),
      error_(error) {}

std::size_t MemoryInput::Read(char* buffer, std::size_t size) {
    ++reads_;
    // A limit at or past the end of the data throws nothing: the input ends with 0 as usual.
    if (pos_ >= failAfter_ && pos_ < bytes_.size()) throw platform::PlatformError(error_);
    const std::size_t limit = std::min(bytes_.size(), failAfter_);
    const std::size_t n = std::min({size, chunk_, limit - pos_});
    if (n != 0) std::memcpy(buffer, bytes_.data() + pos_, n);
    pos_ += n;
    return n;
}

MemoryOutput::MemoryOutput(std::size_t failAfter, platform::ErrorNumber error, bool failFinish)
    : failAfter_(failAfter), error_(error), failFinish_(failFinish) {}

void MemoryOutput::Write(const char* data, std::size_t size) {
    ++writes_;
    largest_ = std::max(largest_, size);
    if (bytes_.size() + size > failAfter_) {
        // With a limit of 10 and 8 bytes held, a Write of 5 keeps 2 and throws.
        bytes_.append(data, failAfter_ - std::min(failAfter_, bytes_.size()));
        throw platform::PlatformError(error_);
    }
    bytes_.append(data, size);
}

void MemoryOutput::Finish() {
    ++finishes_;
    if (failFinish_ && finishes_ == 1)
        throw platform::PlatformError(platform::ErrorNumber::DeviceIo);
}

}  // namespace testing_support
